/*
 * Runs the document editor module inside a modal Qt window and moves documents between files and
 * that editor. EditTemplateDocument picks a path by kind; each path builds a form, calls Init to
 * get an editor in the panel, loads the file, runs the dialog and saves only after it was
 * accepted. The form itself never writes the document: its buttons and closeEvent only decide
 * between Accepted and Rejected.
 */
#include "reports/ui/form_doc_editor.h"

#include "common/debug/debug_log.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_owner.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"
#include "reports/headers/etic_manager.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qn {

namespace {

const QString kPlacementKey = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\FrmDocEditor");

}  // namespace

TFormDocEditor::TFormDocEditor() {
  setWindowTitle(QStringLiteral("Editor documento"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPanel = new QWidget(this);
  FPanel->setObjectName(QStringLiteral("Panel"));
  FPanel->setMinimumSize(320, 200);
  layout->addWidget(FPanel, 1);
  auto* bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("PanelBottom"));
  auto* buttons = new QHBoxLayout(bottom);
  buttons->setContentsMargins(8, 8, 8, 8);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  FButtonOk = new QPushButton(ResourceText("OK"), bottom);
  FButtonAnnulla = new QPushButton(ResourceText("Annulla"), bottom);
  buttons->addWidget(FButtonOk);
  buttons->addWidget(FButtonAnnulla);
  layout->addWidget(bottom);
  connect(FButtonOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  // FCancel is set before the dialog ends, so that a close event that follows does not ask about
  // saving changes the user has just dropped.
  connect(FButtonAnnulla, &QPushButton::clicked, this, [this] {
    FCancel = true;
    done(QDialog::Rejected);
  });
  RestoreFormPlacement(kPlacementKey, this, 800, 600, true, true);
}

// The editor is freed here, while the panel that hosts it still exists; Qt deletes the child
// widgets only afterwards, in the base destructor.
TFormDocEditor::~TFormDocEditor() {
  SaveFormPlacement(kPlacementKey, this);
  if (RVHandle) EditorFree(RVIndex);
}

// To be called once per form: RVIndex holds a single editor, and that is the one the destructor
// frees. When no editor comes up RVHandle stays 0, which turns each later Operation into a
// harmless 0.
bool TFormDocEditor::Init(win::HWND owner, const TEtichetta* etichette, bool readOnly, bool enableControls) {
  FButtonOk->setEnabled(!readOnly);
  TDocEditorParams params =
      MakeDocEditorParams(owner, win::WindowForWidget(FPanel, QStringLiteral("TPanel")), enableControls, readOnly, etichette);
  RVHandle = EditorShowEx(params, RVIndex);
  return RVHandle != 0;
}

int32_t TFormDocEditor::Operation(int32_t op, const QString& fileName) {
  // RVHandle tells whether there is an editor, RVIndex which one. The check matters because
  // resizeEvent can arrive before Init has run.
  if (!RVHandle) return 0;
  return EditorOperation(RVIndex, op, fileName, 0, 0, nullptr, nullptr);
}

// Yes does not save here: it ignores the close and ends the dialog as Accepted, so the caller
// saves just as it does after OK. Cancel keeps the window open, and No goes on to the normal
// close.
void TFormDocEditor::closeEvent(QCloseEvent* event) {
  // The close box: changes not confirmed with OK may still be kept.
  if (RVHandle && !FCancel && Operation(QN_EDITOR_MODIFIED, QString())) {
    const int answer = AppMessageBox(QStringLiteral("Il documento è stato modificato. Salvare le modifiche?"),
                                     win::MB_YESNOCANCEL | win::MB_ICONQUESTION, Handle());
    if (answer == win::IDCANCEL) return event->ignore();
    if (answer == win::IDYES) {
      event->ignore();
      return done(QDialog::Accepted);
    }
  }
  TQnDlgForm::closeEvent(event);
}

// The base class handles the new size first, then the module is told of it, since the editor is
// not a Qt child that the layout could resize.
void TFormDocEditor::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  Operation(QN_EDITOR_RESIZED, QString());
}

bool EditRtfDocument(win::HWND owner, const QString& fileName, const TEtichetta* labels, bool readOnly) {
  TFormDocEditor form;
  // Without an editor nothing was edited: the caller must not take the file as changed.
  if (!form.Init(owner, labels, readOnly, false)) return false;
  // A missing file is no error here: the editor starts empty and saving under the name creates the
  // file.
  if (QFileInfo::exists(fileName)) {
    form.FFileNameRtf = fileName;
    if (!form.Operation(QN_EDITOR_LOAD_RTF, fileName)) {
      AppMessageBox(
          QStringLiteral("Il documento \"%1\" è inaccessibile, corrotto o bloccato da un altro processo.").arg(fileName),
          win::MB_ICONWARNING, owner);
      return false;
    }
  }
  // A failed save shows the message and runs the same form again, so the text typed so far is
  // still there for another try or for cancelling.
  for (;;) {
    if (qn::ExecModal(form) != QDialog::Accepted) return false;
    if (form.Operation(QN_EDITOR_SAVE_RTF, fileName)) return true;
    AppMessageBox(QStringLiteral("Impossibile salvare il file \"%1\".").arg(fileName), win::MB_ICONWARNING,
                  form.Handle());
  }
}

bool EditTypedDocument(win::HWND owner, const QString& source, const QString& target, const TEtichetta* labels,
                       bool readOnly, int kind) {
  TFormDocEditor form;
  if (!form.Init(owner, labels, readOnly, DebugEnabled() != 0)) return true;
  form.FFileNameRvf = source;
  // The kind, 16 or 17, is passed as it is for the load operation; only saving needs a choice
  // between two operation codes. The source is read and the target written, so the two can be
  // different files.
  form.Operation(kind, source);
  if (qn::ExecModal(form) != QDialog::Accepted) return false;
  form.Operation(kind == kDocKindTyped16 ? QN_EDITOR_SAVE_KIND16 : QN_EDITOR_SAVE_KIND17, target);
  return true;
}

bool EditTemplateDocument(const QString& fileName, const QString& fileName2, bool readOnly,
                          const TEtichetta* labels, int kind, bool checkExists) {
  const win::HWND owner = ModuleOwnerWindow();
  if (checkExists && !QFileInfo::exists(fileName)) {
    AppMessageBox(QStringLiteral("Il file '%1' non esiste").arg(fileName), win::MB_ICONWARNING, owner);
    return false;
  }
  // A rich-text document is saved over its own file, so fileName2 counts only for the typed kinds.
  if (kind == kDocKindRtf) return EditRtfDocument(owner, fileName, labels, readOnly);
  if (kind == kDocKindTyped16 || kind == kDocKindTyped17)
    return EditTypedDocument(owner, fileName, fileName2, labels, readOnly, kind);
  return false;
}

}  // namespace qn
