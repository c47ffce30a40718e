// The command line and its reactor.
#include "engine/editor/command_line.h"

#include "engine/editor/command_input.h"
#include "engine/editor/qn_editor.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/view/application.h"

#include <QRegularExpression>

namespace engine {

CmdReactor::CmdReactor(dk::DkDbCommandContext& context) : context_(context), database_(context.database()) {
  dk::DkEdCommandStack::instance().addReactor(this);
  if (database_) database_->addReactor(this);
  attached_ = true;
}

CmdReactor::~CmdReactor() { Detach(); }

void CmdReactor::Detach() {
  if (!attached_) return;
  attached_ = false;
  dk::DkEdCommandStack::instance().removeReactor(this);
  if (!modified_ && database_) database_->removeReactor(this);
}

void CmdReactor::commandWillStart(dk::DkEdCommand&, dk::DkDbCommandContext& context) {
  if (dk::DkDatabase* db = context.database()) db->startUndoRecord();
}

void CmdReactor::UndoCommand(dk::DkDbCommandContext& context) {
  dk::DkDatabase* db = context.database();
  // Only what the command itself recorded: an empty record leaves earlier commands alone.
  if (!db || !db->undoRecordHasChanges()) return;
  db->disableUndoRecording(true);
  try {
    db->undo();
  } catch (const dk::DkError& e) {
    CmdPrintf(L"%ls", e.message().toStdWString().c_str());
  }
  // Back on in every case: a failed undo must not leave the drawing without undo.
  db->disableUndoRecording(false);
}

dk::DkEdCommand* CmdReactor::unknownCommand(const QString& name, dk::DkDbCommandContext& context) {
  if (dk::DkEdUserIO* io = context.userIO()) io->putString(QStringLiteral("Comando sconosciuto \"%1\".").arg(name));
  return nullptr;
}

void CmdReactor::objectOpenedForModify(const dk::DkObject&) {
  if (modified_) return;
  modified_ = true;
  if (database_) database_->removeReactor(this);
}

void RunCommandLine(TQnEditor& editor, const QString& line, bool echo) {
  editor.SetInputState(TQnEditor::isCancelled);
  dk::DkDbCommandContext* context = editor.CommandContext();
  if (!context) return;
  const QString text = line.startsWith(QLatin1Char('_')) ? line.mid(1) : line;
  bool adopted = false;
  {
    CmdReactor reactor(*context);
    try {
      dk::DkSelectionSetPtr working = editor.WorkingSelectionSet();
      if (TheApp().pickfirst) context->setPickfirstSelectionSet(working);
      const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
      if (end < 0) {
        if (echo) editor.PutString(QStringLiteral("Command: ") + text);
        const QString name = text.toUpper();
        reactor.SetLastInput(name);
        // A leading underscore names the command's global name; an empty name is unknown.
        dk::DkEdCommandStack::instance().executeCommand(name, *context);
        const dk::DkSelectionSetPtr pickfirst = context->pickfirstSelectionSet();
        working = editor.WorkingSelectionSet();
        if (pickfirst && !pickfirst->isEmpty() && !pickfirst->sameAs(*working)) {
          for (const dk::DkObjectId& id : working->ids()) context->highlight(id, false);
          auto adoptedSet = std::make_shared<dk::DkSelectionSet>(context->database());
          for (const dk::DkObjectId& id : pickfirst->ids())
            if (adoptedSet->append(id)) context->highlight(id, true);
          editor.Core().setWorkingSSet(adoptedSet);
          editor.Core().selectionChanged();
          adopted = true;
        }
      }
    } catch (const dk::DkEdCancel&) {
    } catch (const dk::DkEdEmptyInput&) {
    } catch (const dk::DkEdOtherInput&) {
    } catch (const dk::DkEdKeyword&) {
    } catch (const dk::DkError& e) {
      editor.PutString(e.message());
    } catch (const std::exception& e) {
      editor.PutString(QString::fromLocal8Bit(e.what()));
    }
  }
  ResetInputState();
  if (!adopted && !editor.Core().unselect()) editor.Core().setWorkingSSet(std::make_shared<dk::DkSelectionSet>(context->database()));
  CDwg* view = editor.View();
  if (!view || view->FreeRequested()) return;
  view->Invalidate();
  editor.SyncViewport();
  view->Notify(ncCommandEnded, intptr_t(line.utf16()));
}

}  // namespace engine
