// The title-block manager and its export's rules.
#include "components/titleblocks/title_block_chooser.h"

#include "common/files/file_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/modules/common_dialogs.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "components/entry/export_startup.h"
#include "components/titleblocks/title_block_def.h"
#include "components/titleblocks/title_block_forms.h"
#include "partkit.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

TFormCartigli* g_keptChooser = nullptr;  // from the first call with a buffer to the call without

}  // namespace

// Builds the form and routes every command through a QAction, so toolbar, context menu and double
// click share one enabled state. Commands that end the dialog do so with done() and a kCartigli
// code, which RunCartigli gets back from the modal loop.
TFormCartigli::TFormCartigli(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Gestione cartigli"));
  resize(520, 360);
  auto* layout = new QVBoxLayout(this);
  auto* toolBar = new QToolBar(this);
  auto action = [toolBar](const char* caption, const char* hint) {
    QAction* a = toolBar->addAction(ResourceText(caption));
    a->setToolTip(ResourceText(hint));
    return a;
  };
  ActionNuovoCartiglio = action("&Nuovo...", "Genera un nuovo cartiglio");
  ActionEditaCartiglio = action("&Edita...", "Edita i dati del cartiglio");
  ActionDuplicaCartiglio = action("&Duplica...", "Duplica il cartiglio");
  ActionEliminaCartiglio = action("Eli&mina", "Elimina il cartiglio");
  ActionChiudi = toolBar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString());
  layout->addWidget(toolBar);

  auto* splitter = new QSplitter(this);
  list_ = new QTreeWidget(splitter);
  list_->setHeaderLabels({ResourceText("Cartiglio")});
  list_->setColumnWidth(0, ScaleByScreenPpi(110));
  list_->setMinimumWidth(ScaleByScreenPpi(50));
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  frame_ = new TTitleBlockGridView(splitter);
  frame_->ImpostaGriglia(false);
  frame_->ToolBar()->setVisible(false);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({ScaleByScreenPpi(130), ScaleByScreenPpi(390)});
  layout->addWidget(splitter);

  connect(ActionNuovoCartiglio, &QAction::triggered, this, [this] { NuovoCartiglio(kCartigliNew); });
  connect(ActionEditaCartiglio, &QAction::triggered, this, [this] {
    if (!list_->selectedItems().isEmpty()) done(kCartigliEdit);
  });
  connect(ActionDuplicaCartiglio, &QAction::triggered, this, [this] {
    // The source must be remembered before the name is asked, because AddCartiglio overwrites
    // Cartiglio with the new name and then copies from CartiglioOld.
    CartiglioOld = Cartiglio;
    NuovoCartiglio(kCartigliDuplicate);
  });
  connect(ActionEliminaCartiglio, &QAction::triggered, this, [this] { EliminaCartiglio(); });
  connect(ActionChiudi, &QAction::triggered, this, [this] { done(kCartigliClosed); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelect(); });
  // Goes through the action instead of calling done() itself, so a double click does nothing while
  // Edita is disabled.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ActionEditaCartiglio->trigger(); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ActionNuovoCartiglio, ActionEditaCartiglio, ActionEliminaCartiglio});
    menu.exec(list_->viewport()->mapToGlobal(at));
  });
  UpdateActions();
}

void TFormCartigli::SetDialog(const QString& cartName) {
  {
    // Clearing the list would otherwise fire itemSelectionChanged and run OnSelect on a half-built
    // list. The block ends with this scope, so the selection made below is signalled normally.
    const QSignalBlocker blocker(list_);
    list_->clear();
    const QStringList files = QDir(Paths().DefDir).entryList({QStringLiteral("*.def")}, QDir::Files, QDir::Unsorted);
    // Cuts the four characters of the extension by length, whatever their letter case: "CART1.def"
    // is listed as "CART1".
    for (const QString& file : files) new QTreeWidgetItem(list_, {file.left(file.size() - 4)});
  }
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->text(0).compare(cartName, Qt::CaseInsensitive) == 0) {
      list_->setCurrentItem(list_->topLevelItem(i));
      break;
    }
  // Needed when no row matches `cartName`: no selection signal comes then, and the actions still
  // have to be brought in line with the new list.
  OnSelect();
}

QStringList TFormCartigli::ListedNames() const {
  QStringList names;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) names << list_->topLevelItem(i)->text(0);
  return names;
}

// With nothing selected, Cartiglio and the preview keep their last values and only the actions
// change. A definition that cannot be loaded is reported here, because an exception must not
// travel out through Qt's signal delivery.
void TFormCartigli::OnSelect() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (!selected.isEmpty()) {
    Cartiglio = selected.front()->text(0);
    try {
      frame_->CompilaCartiglio(Cartiglio);
    } catch (const std::exception& error) {
      AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR);
    }
  }
  UpdateActions();
}

void TFormCartigli::UpdateActions() {
  const bool selected = !list_->selectedItems().isEmpty();
  for (QAction* a : {ActionEditaCartiglio, ActionDuplicaCartiglio, ActionEliminaCartiglio}) a->setEnabled(selected);
}

// Asks until the name passes CheckBlockName or the user cancels. The name is declared outside the
// loop, so a refused entry is offered again for correction instead of a new proposal. Cancelling
// registers nothing.
void TFormCartigli::NuovoCartiglio(int mode) {
  QString name = ProposedCartName(ListedNames());
  for (;;) {
    if (!InputQueryOwned(windowTitle(), ResourceText("Inserire il nome del cartiglio:"), name)) return;
    if (CheckBlockName(name)) break;
  }
  AddCartiglio(name, mode);
}

// For kCartigliNew this only closes the dialog, and RunCartigli writes the empty definition
// afterwards. For a duplication the files are copied here and the dialog ends with kCartigliEdit,
// so kCartigliDuplicate stays an internal mode that the host never receives as a result.
void TFormCartigli::AddCartiglio(const QString& cartName, int mode) {
  for (const QString& listed : ListedNames())
    if (listed.compare(cartName, Qt::CaseInsensitive) == 0) {
      AppMessageBox(ResourceText("Cartiglio già presente in lista."), win::MB_OK | win::MB_ICONWARNING);
      return;
    }
  Cartiglio = cartName;
  if (mode == kCartigliNew) {
    done(kCartigliNew);
    return;
  }
  const QString def = DefFileName(cartName), dwg = BlockDrawingFileName(cartName);
  // The check against the list covers only the definitions read by SetDialog. A drawing without a
  // definition, or a definition added since, shows up only on disk. No is the default button, so a
  // hasty Enter overwrites nothing.
  if ((QFile::exists(def) || QFile::exists(dwg)) &&
      AppMessageBox(ResourceText("Il cartiglio esiste già. Sovrascrivere?"),
                    win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2) != win::IDYES)
    return;
  // A failed copy is said and keeps the dialog open: answering "edit" would send the host to
  // a title block that is not there. A source without a drawing is no error.
  if (!CopyFileChecked(DefFileName(CartiglioOld), def, true, true)) return;
  const QString sourceDwg = BlockDrawingFileName(CartiglioOld);
  if (QFile::exists(sourceDwg) && !CopyFileChecked(sourceDwg, dwg, true, true)) return;
  done(kCartigliEdit);
}

void TFormCartigli::EliminaCartiglio() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return;
  // No is the default button here as well, since the deletion removes files and cannot be undone
  // from this dialog.
  if (AppMessageBox(ResourceText("Eliminare il cartiglio selezionato?"),
                    win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2, Handle()) != win::IDYES)
    return;
  QFile::remove(DefFileName(Cartiglio));
  QFile::remove(BlockDrawingFileName(Cartiglio));
  // Destroying a QTreeWidgetItem also takes it out of its tree, so the list need not be read
  // again. When the last row goes, nothing is selected and the actions must be disabled.
  delete selected.front();
  UpdateActions();
}

// A null buffer frees the kept chooser and returns 1. A buffer while one is kept brings it to the
// front and also returns 1, with the buffer untouched. Otherwise a new chooser runs modally and
// the result is one of the kCartigli codes.
int RunCartigli(quintptr owner, char16_t* cartName) {
  if (!cartName) {
    // One still in its modal loop goes once the loop is left.
    if (g_keptChooser && g_keptChooser->isVisible())
      g_keptChooser->deleteLater();
    else
      delete g_keptChooser;
    // Clearing the pointer lets the next call with a buffer build a new chooser, and tells an
    // outer call still in its modal loop that its chooser is gone.
    g_keptChooser = nullptr;
    return 1;
  }
  if (g_keptChooser) {
    g_keptChooser->show();
    g_keptChooser->raise();
    return 1;
  }
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return kCartigliClosed;
  InitExportCall();
  StoreOwnerWindow(owner);
  g_keptChooser = NewForm<TFormCartigli>();
  // The modal loop can let the host call in again with a null buffer, which resets g_keptChooser.
  // The local copy is compared with it afterwards, and the form is touched only if both still
  // agree.
  TFormCartigli* chooser = g_keptChooser;
  chooser->SetDialog(BufferText(cartName, PARTKIT_CARTNAME_CHARS));
  const int result = qn::ExecModal(*chooser);
  if (g_keptChooser != chooser) return kCartigliClosed;  // freed by a nested call
  // Rejected is Qt's result for a dialog dismissed with Escape; it counts as closed, just like the
  // close action. The host's buffer keeps its old text in both cases.
  if (result == kCartigliClosed || result == QDialog::Rejected) return kCartigliClosed;
  CopyToBuffer(cartName, PARTKIT_CARTNAME_CHARS, chooser->Cartiglio);
  if (result == kCartigliNew) {
    try {
      // An empty entry list gives a file holding nothing but the byte order mark, enough for
      // SetDialog to list the name next time. A failed write is shown to the user and does not
      // change the result.
      SaveDefFile(DefFileName(chooser->Cartiglio), {});
    } catch (const std::exception& error) {
      AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR);
    }
  }
  return result;
}

}  // namespace qn::partkit
