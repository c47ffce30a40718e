/*
 * Runs the dialog that edits one macro of the library: Init loads a working copy into the
 * controls, and OK checks it, copies the controls back and saves it through the form's own
 * TMacroDatabase. The working copy FMacro is shared by all pages, while the header fields reach it
 * only in CopyFieldsToMacro. The plant type decides which tabs and options are available. The
 * title fields share one completion list, whose target field and caret are kept in FAutoEdit,
 * FAutoSelStart and FAutoSelLength. Saving a copied macro can also duplicate its drawing file
 * under the new name, and a failed save undoes that step.
 */
#include "components/macros/macro_edit_form.h"

#include "common/files/path_routines.h"
#include "common/forms/dialog_routines.h"
#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "components/common/select_color_form.h"
#include "components/tables/order_items.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/modules/module_loader.h"
#include "common/settings/registry_routines.h"
#include "common/text/text_routines.h"
#include "components/common/archive_launchers.h"
#include "components/common/archives_menu.h"
#include "components/common/wire_texts.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_options_form.h"
#include "components/macros/macro_parser.h"
#include "components/macros/macro_profile_form.h"
#include "components/macros/macro_variant_form.h"
#include "controls/auto_complete_list.h"
#include "controls/cedit.h"
#include "controls/cedit_updown.h"
#include "controls/extended_grid.h"
#include "controls/list_drag_manager.h"
#include "tables/project/archive_tables.h"
#include "common/paths/path_table.h"
#include "tables/project/db_tokens.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QTreeWidget>

#include <cmath>

namespace qn::macrolib {

namespace {

// One value for the whole process: each SetPendingMacroID replaces it, and reading it does not
// clear it.
QString g_pendingMacroID;

QString Text(const char* builtIn) { return ResourceText(builtIn); }

// Gives the number attached to the selected item, not its row; -1 means that nothing is selected,
// and callers have to allow for it.
int ComboCode(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

}  // namespace

QAction* NewEditorAction(QWidget* owner, const char* caption, bool withHint) {
  auto* action = new QAction(Text(caption), owner);
  // The hint is made from the action's own text after the resource lookup, so it follows the
  // caption actually shown.
  if (withHint) action->setToolTip(StripCaption(action->text(), true));
  return action;
}

QAction* NewSeparatorAction(QWidget* owner) {
  auto* action = new QAction(owner);
  action->setSeparator(true);
  return action;
}

QString MacroEditRegKey() { return MacroSettingsKey() + QStringLiteral("\\Edit"); }

QString PendingMacroID() { return g_pendingMacroID; }
void SetPendingMacroID(const QString& id) { g_pendingMacroID = id; }

TFormMacroEdit::TFormMacroEdit(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(Text("Dati del macroblocco"));
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  FRegKey = MacroEditRegKey();
  FOperationWithRequest = RegReadBool(MacroSettingsKey(), QStringLiteral("OperationWithRequest"), true);
  // The value just read is written back, so after the first opening the registry holds the entry
  // even if the user never set it; the default is true.
  RegWriteBool(MacroSettingsKey(), QStringLiteral("OperationWithRequest"), FOperationWithRequest);
  // The dialogs the form needs are held as replaceable functions. These are the defaults, and each
  // can be exchanged without touching the code that calls it.
  OperationQuestionProc = [](QWidget* owner, bool& dontAskAgain) {
    return TaskDialogMessage(HandleOfWidget(owner), QString(),
                             Text("Salvare i dati modificati ed eseguire le operazioni in ambiente grafico?"),
                             Text("Opzione presente in Impostazioni Avanzate della Liberia macroblocchi"), &dontAskAgain,
                             QString());
  };
  PickColourProc = [](QWidget*, QString& colour) { return partkit::SelectWireColor(colour); };
  EditVariableProc = [](QWidget* owner, partkit::TMacroVariableFields& fields,
                        const std::function<bool(const QString&)>& closeCheck, bool profileDisabled, bool typeLocked) {
    return partkit::EditMacroVariable(
        HandleOfWidget(owner), fields, [closeCheck](win::HWND, const QString& name) { return closeCheck(name); },
        profileDisabled, typeLocked);
  };
  ProfileDialogProc = [](QWidget* owner, int operation, TMacro& macro, TMacroProfileResult& result) {
    std::unique_ptr<TFormMacroProfile> form(NewForm<TFormMacroProfile>(owner));
    form->Init(&macro, operation);
    // GetResult is asked only after the form was accepted, so a cancelled dialog leaves the result
    // untouched and the answer false.
    return qn::ExecModal(*form) == QDialog::Accepted && form->GetResult(result.PrID, result.PrName, result.PrIDCopy);
  };
  AddNewVariantProc = [](QWidget* owner, TMacro& macro, int index, const QString& initialName) {
    return AddNewVariant(owner, macro, index, initialName);
  };
  PickerFactory = NewLibraryMacroPicker;
  OrderProfilesProc = [](QWidget*, const QStringList& names, std::vector<int>& order) {
    partkit::TOrderItems items;
    items.Title = Text("Ordinamento configurazioni");
    items.InitFrom = 1;
    items.SortListOnExit = true;
    // Each item carries its original index in Data. After sorting, the indexes are read off in the
    // new order: A, B, C arranged as C, A, B gives 2, 0, 1. On cancel the caller's order is not
    // touched.
    for (int i = 0; i < names.size(); ++i)
      items.Add(-1, i + 1, names[i], names[i], reinterpret_cast<void*>(intptr_t(i)), true, false);
    if (!items.ShowDialog()) return false;
    order.clear();
    for (int k = 0; k < items.Count(); ++k) order.push_back(int(reinterpret_cast<intptr_t>(items.Item(k)->Data)));
    return true;
  };
  FMDb = std::make_unique<TMacroDatabase>();
  FMacro = std::make_unique<TMacro>();
  // Both only read: opened as they are, with the tags their index files hold. A missing
  // table leaves its description blank.
  const auto openExisting = [](DBDATA& table, void*& index, const QString& folder, const QString& data,
                               const QString& indexFile) {
    // The existence test comes first, and any failure leaves the pointer null, which SymbolChange,
    // ArticleChange and the destructor check before using the table.
    if (!QFileInfo::exists(QDir(folder).filePath(data)) ||
        !OpenTableChecked(table, index, nullptr, nullptr, DbFolderFile(folder, data), DbFolderFile(folder, indexFile), 0))
      table = nullptr;
  };
  openExisting(FDb070, FIx070, Paths().DatabaseDir, QStringLiteral("d_070.dbf"), QStringLiteral("d_070.cdx"));
  openExisting(FDbLib, FIxLib, Paths().LibDir, QStringLiteral("Lib001.ita"), QStringLiteral("Lib001.itx"));

  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl);
  // The pg constants serve as tab indexes throughout the form, so the pages have to be added in
  // the order of those constants.
  BuildMainPage();
  BuildParametersPage();
  BuildAuxiliaryPage();
  BuildMVCellsPage();
  BuildVariablesPage();
  BuildProfilesPage();
  BuildTitlesPage();

  auto* buttons = new QHBoxLayout;
  ButtonHelp = new QPushButton(Text("&?"), this);
  ButtonOK = new QPushButton(Text("OK"), this);
  ButtonCancel = new QPushButton(Text("Annulla"), this);
  ButtonOK->setDefault(true);
  buttons->addWidget(ButtonHelp);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(75); });

  FFormAuto = new TFormAutoCompleteList(this, [this](const QString& value, const QString&) { ChooseAutoItem(value); });
  FFormAuto->hide();
  // The candidates keep their order: the macro's variables, then the special names.
  FFormAuto->ListView->setSortingEnabled(false);
  // The short single-shot delay lets the focus change and the mouse click that caused it finish
  // before the caret is read. The list may have been dismissed meanwhile, so the handler checks
  // FAutoEdit again.
  FAutoTimer = new QTimer(this);
  FAutoTimer->setSingleShot(true);
  FAutoTimer->setInterval(50);
  connect(FAutoTimer, &QTimer::timeout, this, [this] {
    if (FAutoEdit) TitleChanged(FAutoEdit);
  });

  FLVVariablesDragMng = new TListViewDragManager(ListViewVariables);
  FLVVariablesDragMng->OnChangeOrder = [this] { ListOrderChanged(ListViewVariables); };
  FLVVariantsDragMng = new TListViewDragManager(ListViewVariants);
  FLVVariantsDragMng->OnChangeOrder = [this] { ListOrderChanged(ListViewVariants); };

  // The profile grid is rebuilt each time its page is opened, so it reflects what was changed in
  // the macro on other pages. The completion list belongs to the titles and is closed when their
  // page comes up afresh.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == pgTitles) HideAutoList();
    if (index == pgProfiles) BuildProfileGrid();
  });

  // Puts the controls in a consistent state before any macro is loaded; Init repeats most of this
  // with real values. The plant type is applied before the remembered page is shown, since it
  // decides which tabs are visible.
  CategoryChange();
  ComboBoxTIP_IMP->setCurrentIndex(partkit::IndexOfObjectInt(ComboBoxTIP_IMP, 0));
  PlantTypeChange();
  SetRequiredMacro(QString());
  ComboBoxSUB_TIP_MV->setCurrentIndex(0);
  ComboBoxMVA_NSI->setCurrentIndex(1);
  AnsiChange();
  UpdateActions();
  ShowRememberedPage();
  // The design size is the least the form shrinks to.
  setMinimumSize(640, std::max(480, sizeHint().height()));
  // The default shares go in first, and the stored column widths are loaded over them.
  SetColumnShares(ListViewVariants, {15, 75});
  SetColumnShares(ListViewVariables, {10, 20, 35, 10, 20});
  LoadListViewColumns(ListViewVariants, FRegKey, 0, false);
  LoadListViewColumns(ListViewVariables, FRegKey, 1, false);
  RestoreFormPlacement(FRegKey + QStringLiteral("\\Form"), this, 0, 0, false, true);
}

TFormMacroEdit::~TFormMacroEdit() {
  // The lists and the tab control are child widgets, destroyed only after this body, so their
  // widths and the current page can still be read here.
  SaveLayout();
  if (FDb070) DbfClose(FDb070, FIx070);
  if (FDbLib) DbfClose(FDbLib, FIxLib);
}

void TFormMacroEdit::SaveLayout() {
  // The lists keep their widths on a page not shown and after the form has closed.
  SaveListViewColumns(ListViewVariants, FRegKey, 0, true);
  SaveListViewColumns(ListViewVariables, FRegKey, 1, true);
  RegWriteInt(FRegKey, QStringLiteral("LastPageIndex"), PageControl->currentIndex());
  SaveFormPlacement(FRegKey + QStringLiteral("\\Form"), this);
}

void TFormMacroEdit::CategoryChange() {
  partkit::ResetSubCategoryBox(LabelSUB_CAT, ComboBoxSUB_CAT, !ComboBoxNOM_CAT->currentText().trimmed().isEmpty(),
                               FSubCategoriesFilled);
}

int TFormMacroEdit::SelectedPlantType() const { return ComboCode(ComboBoxTIP_IMP); }

// Tabs are hidden, not removed, so the pg indexes stay valid. Type 1 shows the auxiliary page, 2
// the cells page, 3 the action for completing variables, and 4 takes away the titles and the three
// options disabled below. With nothing selected the code is -1, which hides both special pages.
void TFormMacroEdit::PlantTypeChange() {
  const int t = SelectedPlantType();
  PageControl->setTabVisible(pgAuxiliary, t == 1);
  PageControl->setTabVisible(pgMVCells, t == 2);
  CheckBoxNEW_PAG->setEnabled(t != 4);
  CheckBoxEND_PAG->setEnabled(t != 4);
  CheckBoxSEZ_PRO->setEnabled(t != 4);
  PageControl->setTabVisible(pgTitles, t != 4);
  ActionPLCCompleteVariables->setVisible(t == 3);
}

// Index 0 of the box switches the position and scale fields off. Their values are kept and still
// copied to the macro on OK.
void TFormMacroEdit::AnsiChange() {
  const bool enabled = ComboBoxMVA_NSI->currentIndex() != 0;
  for (QWidget* w : {static_cast<QWidget*>(CEditMVA_POX), static_cast<QWidget*>(CEditMVA_POY),
                     static_cast<QWidget*>(BBMVA_POS), static_cast<QWidget*>(CEditMVA_SCL)})
    w->setEnabled(enabled);
  if (QWidget* row = CEditMVA_POX->parentWidget()) row->setEnabled(enabled);
}

void TFormMacroEdit::ShowRememberedPage() {
  int index = RegReadInt(FRegKey, QStringLiteral("LastPageIndex"), 0, true);
  // A stored index may be out of range or name a page hidden for this plant type. It is clamped
  // first, then moved left to the nearest visible tab: if page 2 is hidden and page 1 is not, page
  // 1 opens. Page 0 ends the search in any case.
  index = std::clamp(index, 0, pgCount - 1);
  while (index > 0 && !PageControl->isTabVisible(index)) --index;
  PageControl->setCurrentIndex(index);
}

void TFormMacroEdit::SymbolChange() {
  QString description;
  if (FDbLib && DbfSelectTag(FDbLib, QStringLiteral("TAG02")) &&
      DbfSeek(FDbLib, PadRight(EditNOM_BLK->text().trimmed(), 32)) == 0) {
    // The first of the three fields with any text gives the description. An unknown symbol or a
    // missing table leaves it empty, which also clears the text of the previous symbol.
    for (const char* field : {"MESSAGGIO", "LEGENDA1", "FUNZIONE"}) {
      description = DbfGetStr(FDbLib, QString::fromLatin1(field)).trimmed();
      if (!description.isEmpty()) break;
    }
  }
  STNOM_BLK->setText(description);
}

void TFormMacroEdit::ArticleChange() {
  QString description;
  if (FDb070 && DbfSelectTag(FDb070, QStringLiteral("TAG02")) &&
      DbfSeek(FDb070, PadRight(EditCOD_ACC->text().trimmed(), 32)) == 0)
    description = DbfGetStr(FDb070, QStringLiteral("DESC")).trimmed();
  STCOD_ACC->setText(description);
}

void TFormMacroEdit::PickSymbol() {
  using TLibraryModal = int32_t (*)(win::HWND, char16_t*);
  const auto entry = GetLibProc<TLibraryModal>(QStringLiteral("Symshelf122.dll"), "QnLibraryModalTesrin");
  if (!entry) return;
  // The library writes the chosen name into this zeroed buffer of 256 characters. A result of 0,
  // or a library or entry that cannot be found, leaves the field as it was.
  char16_t buffer[256] = {};
  if (entry(HandleDll(), buffer) != 0) EditNOM_BLK->setText(partkit::FieldText(buffer, 256).trimmed());
}

void TFormMacroEdit::PickArticle() {
  QString code;
  // The archive starts from an empty code.
  if (partkit::PickCatalogCode(HandleDll(), code)) EditCOD_ACC->setText(code);
}

// The identifier is kept in FMAC_PRE and is what gets saved; the edit only displays the name
// belonging to it. Both must change together, so callers go through this method.
void TFormMacroEdit::SetRequiredMacro(const QString& id) {
  FMAC_PRE = id;
  EditMAC_PRE->setText(id.isEmpty() ? QString() : partkit::GetMacroNameByCode(id, FMDb->Db039));
}

void TFormMacroEdit::PickRequiredMacro() {
  if (!PickerFactory) return;
  TMacroLibraryFilter filter;
  filter.Reset();
  // Only single macros are offered, and the current choice is passed along so that the picker can
  // start from it.
  filter.TIP_MAC = 0;
  partkit::SetFieldText(filter.CID_MAC_selected, 256, FMAC_PRE);
  std::unique_ptr<TMacroPicker> picker = PickerFactory(this, filter, false);
  TMacroPick pick;
  if (!picker || !picker->Pick(pick) || pick.MacroID.isEmpty()) return;
  // A macro may not name itself as the one required before it. A macro not saved yet has no
  // identifier and cannot match, because an empty pick has already returned.
  if (pick.MacroID == FMacro->CID_MAC) {
    AppMessageBox(Text("Selezionare un macroblocco diverso dal corrente."), win::MB_OK | win::MB_ICONINFORMATION,
                  HandleDll());
    return;
  }
  SetRequiredMacro(pick.MacroID);
}

bool TFormMacroEdit::eventFilter(QObject* watched, QEvent* event) {
  // The category boxes are filled at the first mouse press, which spares the table scan when the
  // user never opens them. The event is not consumed, so the box still drops down.
  if ((watched == ComboBoxNOM_CAT || watched == ComboBoxSUB_CAT) && event->type() == QEvent::MouseButtonPress)
    partkit::FillCategoryBoxOnce(watched, ComboBoxNOM_CAT, ComboBoxSUB_CAT, FMDb->Db039, FCategoriesFilled,
                                 FSubCategoriesFilled);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  const bool isTitle = edit && (edit == EditTitolo || edit == EditTitolo1 || edit == EditTitolo2 || edit == EditTitolo3);
  if (isTitle) {
    if (event->type() == QEvent::FocusIn) TitleEntered(edit);
    // By the time this event arrives the focus widget is already the new one. The list stays open
    // when the focus went into it; anywhere else closes it.
    if (event->type() == QEvent::FocusOut && !FFormAuto->isAncestorOf(QApplication::focusWidget()) &&
        QApplication::focusWidget() != FFormAuto && QApplication::focusWidget() != static_cast<QWidget*>(FFormAuto->ListView))
      HideAutoList();
    // Down opens the list if needed and moves the focus to its first entry. The selection is noted
    // before the focus leaves the title, because the chosen text goes in there. Returning true
    // keeps the key from the edit itself.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
      if (!FFormAuto->isVisible()) {
        FAutoEdit = edit;
        FAutoSelStart = edit->selectionStart() >= 0 ? edit->selectionStart() : edit->cursorPosition();
        FAutoSelLength = edit->selectedText().size();
        ShowAutoList();
      }
      if (FFormAuto->isVisible()) {
        FFormAuto->ListView->setFocus();
        FFormAuto->SelectListItem(0);
      }
      return true;
    }
  }
  if (watched == PageControl->widget(pgTitles) && event->type() == QEvent::MouseButtonPress) HideAutoList();
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormMacroEdit::closeEvent(QCloseEvent* event) {
  // With the completion list open, a close request only dismisses the list; a second one closes
  // the form.
  if (FFormAuto->isVisible()) {
    HideAutoList();
    event->ignore();
    return;
  }
  TQnDlgForm::closeEvent(event);
}

// Title auto-completion.

void TFormMacroEdit::TitleEntered(QLineEdit* edit) {
  FAutoEdit = edit;
  FAutoTimer->start();
}

// The caret is noted on every call, but the list is rebuilt only when it is hidden or belongs to
// another title. Showing it may take the focus, so the focus goes back to the edit and typing can
// go on.
void TFormMacroEdit::TitleChanged(QLineEdit* edit) {
  FAutoSelStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  FAutoSelLength = edit->selectedText().size();
  if (edit == FAutoEdit && FFormAuto->isVisible()) return;
  FAutoEdit = edit;
  ShowAutoList();
  if (FFormAuto->isVisible()) edit->setFocus();
}

void TFormMacroEdit::ShowAutoList() {
  // Init clears FEnableAutoList while it fills the titles, so setting their text does not pop the
  // list up.
  if (!FEnableAutoList || !FAutoEdit) return;
  FFormAuto->Clear();
  for (const auto& [key, data] : FMacro->CompileIndexedDataList(mdtVariable))
    if (data->Stored && !data->InternalUse) FFormAuto->Add(data->NOM_VAR, data->DES_VAR, 0);
  FFormAuto->Add(QStringLiteral("#MASTER"), Text("Macroblocco master"), 1);
  FFormAuto->Add(QStringLiteral("#COUNT"), Text("Contatore"), 1);
  FFormAuto->Add(QStringLiteral("#SECTION"), Text("Sezione dei fili"), 1);
  FFormAuto->Add(QStringLiteral("#WCOLOR"), Text("Colore dei fili"), 1);
  FFormAuto->resize(EditTitolo->width(), FFormAuto->height());
  FFormAuto->move(FAutoEdit->mapTo(this, QPoint(0, FAutoEdit->height() + ScaleValue(4))));
  FFormAuto->raise();
  FFormAuto->show();
}

// Also forgets the title, so a pending timer shot or a late choice finds no target and does
// nothing.
void TFormMacroEdit::HideAutoList() {
  FFormAuto->hide();
  // The candidates keep their order: the macro's variables, then the special names.
  FFormAuto->ListView->setSortingEnabled(false);
  FAutoEdit = nullptr;
}

void TFormMacroEdit::ChooseAutoItem(const QString& name) {
  QLineEdit* edit = FAutoEdit;
  if (!edit) return;
  const QString text = edit->text();
  // The title is cut around the remembered selection, so a pick replaces the selected text; with
  // nothing selected it is inserted at the caret.
  QString before = text.left(FAutoSelStart);
  const QString after = text.mid(FAutoSelStart + FAutoSelLength);
  QString inserted;
  int caretBack = 0;
  if (before.endsWith(QStringLiteral("#MASTER"))) before += u'.';
  if (name == QStringLiteral("#MASTER")) {
    // The master reference is only half a name, so the caret is put between the dot and the
    // closing bracket. In an empty title that is position 9 of the 10 characters, and the next
    // pick completes it there.
    inserted = QStringLiteral("<#MASTER.>");
    caretBack = 1;
  } else if (before.endsWith(QStringLiteral("#MASTER."))) {
    // Inside a master reference the name goes in bare, because the brackets are already there:
    // picking VAR turns <#MASTER.> into <#MASTER.VAR>. Elsewhere the same pick gives <VAR>.
    inserted = name;
  } else {
    inserted = QStringLiteral("<%1>").arg(name);
  }
  edit->setText(before + inserted + after);
  const int caret = int(before.size() + inserted.size()) - caretBack;
  edit->setFocus();
  edit->setCursorPosition(caret);
  // The target and caret are set again at the end, since changing the text and the focus can run
  // the handlers that alter them. The next pick then continues right after this one.
  FAutoEdit = edit;
  FAutoSelStart = caret;
  FAutoSelLength = 0;
}

// Loading and saving.

bool TFormMacroEdit::Init(const TMacro& AMacro, bool IsACopy, bool NoLoadFromDb, TAttr* ASectionList) {
  // Stays false until the controls are filled; an early return added in between would leave
  // completion switched off.
  FEnableAutoList = false;
  FSectionList.clear();
  FSectionCodes.clear();
  // FSectionList and FSectionCodes run in parallel: the text at a position belongs to the code at
  // the same position.
  for (const partkit::TWireSectionItem& item : partkit::FillWireSectionList(ASectionList)) {
    FSectionList << item.Text;
    FSectionCodes << QString::fromUtf16(item.Node->GetValue());
  }
  // The menu is built from the section list passed in, so each Init replaces it. Its callbacks
  // work on the grid cell recorded in FPopupCol and FPopupRow; column 0 yields no current text.
  delete FPopupMenuProfile;
  FPopupMenuProfile = new partkit::TPopupMenuArchivi(
      this,
      [this](const QString& code, const QString&) {
        if (GridProfiles->model()) GridCellEdited(FPopupCol, FPopupRow, code);
      },
      [this] { return FPopupCol > 0 ? GridProfiles->CellText(FPopupCol, FPopupRow) : QString(); }, ASectionList);

  // The stored macro is preferred, with its group links brought up to date. The one passed in is
  // used when the caller asks for that, when it has no identifier, or when the library cannot load
  // it.
  if (NoLoadFromDb || AMacro.CID_MAC.isEmpty() || !FMDb->LoadByID(AMacro.CID_MAC, FMacro.get(), true))
    FMacro->Assign(AMacro);
  // Without an identifier Save creates a new row instead of overwriting the original, and
  // NameIsTaken counts every match as taken.
  if (IsACopy) FMacro->CID_MAC.clear();
  FVariantToRename.clear();

  EditNOM_MAC->setText(FMacro->NOM_MAC);
  EditDES_MAC->setText(FMacro->DES_MAC);
  ComboBoxNOM_CAT->setEditText(FMacro->NOM_CAT);
  // The subcategory box is reset according to the category just entered, so this comes before the
  // stored subcategory is put in.
  CategoryChange();
  ComboBoxSUB_CAT->setEditText(FMacro->SUB_CAT);
  ComboBoxTIP_IMP->setCurrentIndex(partkit::IndexOfObjectInt(ComboBoxTIP_IMP, FMacro->TIP_IMP));
  CEditUpDownREV_MAC->SetValue(FMacro->REV_MAC);
  CEditPOS_HOR->SetValue(FMacro->POS_HOR);
  CEditPOS_VER->SetValue(FMacro->POS_VER);
  CEditDIM_HOR->SetValue(FMacro->DIM_HOR);
  CEditDIM_VER->SetValue(FMacro->DIM_VER);
  CheckBoxSET_HOR->setChecked(FMacro->SET_HOR);
  CEditOFF_HOR->SetValue(FMacro->OFF_HOR);
  CheckBoxSET_VER->setChecked(FMacro->SET_VER);
  CEditOFF_VER->SetValue(FMacro->OFF_VER);
  CheckBoxPOS_ABS->setChecked(FMacro->POS_ABS);
  CheckBoxNEW_PAG->setChecked(FMacro->NEW_PAG);
  CheckBoxEND_PAG->setChecked(FMacro->END_PAG);
  CheckBoxSEZ_PRO->setChecked(FMacro->PredefiniedVariablesProfiled());
  SetRequiredMacro(FMacro->MAC_PRE);
  CEditUDNUM_REF->SetValue(FMacro->NUM_REF);
  EditNOM_BLK->setText(FMacro->NOM_BLK);
  EditCOD_ACC->setText(FMacro->COD_ACC);
  SymbolChange();
  ArticleChange();
  QLineEdit* titles[] = {EditTitolo, EditTitolo1, EditTitolo2, EditTitolo3};
  for (int i = 0; i < 4; ++i) titles[i]->setText(FMacro->TIT_FOG[size_t(i)]);
  if (FMacro->TIP_IMP == 2) ComboBoxSUB_TIP_MV->setCurrentIndex(partkit::IndexOfObjectInt(ComboBoxSUB_TIP_MV, FMacro->SUB_IMP));

  const QStringList codes = FMacro->DIS_COM.split(u'|', Qt::SkipEmptyParts);
  // An empty DIS_COM stands for all devices, so every row is ticked. Otherwise all start unticked
  // and the codes listed, such as A|B|, tick their own rows.
  for (int i = 0; i < CheckLBDIS_COM->count(); ++i)
    CheckLBDIS_COM->item(i)->setCheckState(FMacro->DIS_COM.isEmpty() ? Qt::Checked : Qt::Unchecked);
  for (const QString& code : codes) {
    const auto found = F008Types.find(code);
    if (found != F008Types.end()) CheckLBDIS_COM->item(found->second)->setCheckState(Qt::Checked);
  }
  PlantTypeChange();

  FMacro->ResetIndex(mdtVariant, false);
  FillVariants();
  // In a copy, the variant bearing the original macro's name is remembered; on OK the user is
  // offered to give it the new macro's name.
  if (IsACopy)
    for (int i = 0; i < FMacro->GetCount(mdtVariant); ++i) {
      const TMacroData* variant = FMacro->GetData(mdtVariant, i);
      if (variant->NOM_VAR.compare(FMacro->NOM_MAC, Qt::CaseInsensitive) == 0) FVariantToRename = variant->NOM_VAR;
    }
  FMacro->ResetIndex(mdtVariable, !FMacro->IsIndexed(mdtVariable));
  FillVariables();
  BuildProfileGrid();

  CEditMVP_INX->SetValue(FMacro->MVP_IN_.X);
  CEditMVP_INY->SetValue(FMacro->MVP_IN_.Y);
  CEditMVP_OUX->SetValue(FMacro->MVP_OUT.X);
  CEditMVP_OUY->SetValue(FMacro->MVP_OUT.Y);
  CEditMVA_POX->SetValue(FMacro->MVA_POS.X);
  CEditMVA_POY->SetValue(FMacro->MVA_POS.Y);
  CEditMVA_SCL->SetValue(FMacro->MVA_SCL);
  CEditUDMVP_COL->SetValue(FMacro->MVP_COL);
  // Only 0 to 2 are rows of this box; any other stored value falls back to 1.
  ComboBoxMVA_NSI->setCurrentIndex(FMacro->MVA_NSI >= 0 && FMacro->MVA_NSI < 3 ? FMacro->MVA_NSI : 1);
  AnsiChange();
  FEnableAutoList = true;
  ShowRememberedPage();
  return true;
}

bool TFormMacroEdit::NameIsTaken(const QString& name) {
  DBDATA table = FMDb->Db039;
  if (!table || !DbfSelectTag(table, QStringLiteral("TAG01"))) return false;
  // The key is type 0 and the padded name, the same form LoadByName uses, so groups of that name
  // do not count.
  if (DbfSeek(table, QStringLiteral(" 0") + PadRight(name, 64)) != 0) return false;
  if (FMacro->CID_MAC.isEmpty()) return true;
  // The row found may be this macro's own. If the library holds it as PUMP and PUMP is entered,
  // the names agree and the name is free to use; if FAN is entered and found, the row belongs to
  // another macro.
  return partkit::GetMacroNameByCode(FMacro->CID_MAC, table) != name;
}

void TFormMacroEdit::CopyFieldsToMacro() {
  TMacro& m = *FMacro;
  m.NOM_MAC = EditNOM_MAC->text().trimmed();
  m.DES_MAC = EditDES_MAC->text().trimmed();
  m.NOM_CAT = ComboBoxNOM_CAT->currentText().trimmed();
  // A subcategory has no meaning without its category and is dropped with it.
  m.SUB_CAT = m.NOM_CAT.isEmpty() ? QString() : ComboBoxSUB_CAT->currentText().trimmed();
  m.TIP_IMP = std::max(SelectedPlantType(), 0);
  m.REV_MAC = CEditUpDownREV_MAC->IntValue();
  m.POS_HOR = CEditPOS_HOR->Value();
  m.POS_VER = CEditPOS_VER->Value();
  m.DIM_HOR = CEditDIM_HOR->Value();
  m.DIM_VER = CEditDIM_VER->Value();
  m.SET_HOR = CheckBoxSET_HOR->isChecked();
  m.OFF_HOR = CEditOFF_HOR->Value();
  m.SET_VER = CheckBoxSET_VER->isChecked();
  m.OFF_VER = CEditOFF_VER->Value();
  m.POS_ABS = CheckBoxPOS_ABS->isChecked();
  m.NEW_PAG = CheckBoxNEW_PAG->isChecked();
  m.END_PAG = CheckBoxEND_PAG->isChecked();
  m.MAC_PRE = FMAC_PRE;
  m.NUM_REF = CEditUDNUM_REF->IntValue();
  m.NOM_BLK = EditNOM_BLK->text();
  m.COD_ACC = EditCOD_ACC->text();
  const QLineEdit* titles[] = {EditTitolo, EditTitolo1, EditTitolo2, EditTitolo3};
  for (int i = 0; i < 4; ++i) m.TIT_FOG[size_t(i)] = titles[i]->text().trimmed();
  // An unselected cell type keeps the stored one.
  if (m.TIP_IMP == 2 && ComboBoxSUB_TIP_MV->currentIndex() >= 0) m.SUB_IMP = ComboCode(ComboBoxSUB_TIP_MV);

  // Turns the map from code to row into a list from row to code. The rows in F008Types have to run
  // from 0 without gaps, or the index would leave the vector.
  std::vector<QString> codeOfRow(F008Types.size());
  for (const auto& [code, row] : F008Types) codeOfRow[size_t(row)] = code;
  QString devices;
  int ticked = 0;
  for (int i = 0; i < CheckLBDIS_COM->count(); ++i)
    if (CheckLBDIS_COM->item(i)->checkState() == Qt::Checked) {
      devices += codeOfRow[size_t(i)] + u'|';
      ++ticked;
    }
  // None ticked is stored just like all ticked, as an empty text, so on reopening every row is
  // ticked. With two of five rows ticked the text is their two codes, each followed by a bar.
  m.DIS_COM = ticked == 0 || ticked == CheckLBDIS_COM->count() ? QString() : devices;

  m.ResetIndex(mdtVariant, false);
  m.ResetIndex(mdtVariable, !m.IsIndexed(mdtVariable));

  m.MVP_IN_ = {float(CEditMVP_INX->Value()), float(CEditMVP_INY->Value())};
  m.MVP_OUT = {float(CEditMVP_OUX->Value()), float(CEditMVP_OUY->Value())};
  m.MVA_NSI = std::max(ComboBoxMVA_NSI->currentIndex(), 0);
  m.MVA_POS = {float(CEditMVA_POX->Value()), float(CEditMVA_POY->Value())};
  // The sign is dropped and anything below 0.01 becomes 1, so the scale saved is never zero: -2 is
  // stored as 2, and 0 as 1.
  const double scale = std::fabs(CEditMVA_SCL->Value());
  m.MVA_SCL = scale < 0.01 ? 1.0 : scale;
  m.MVP_COL = std::abs(CEditUDMVP_COL->IntValue());
}

void TFormMacroEdit::ButtonOKClick() {
  setResult(0);
  // A refusal shows the message, opens the page with the field at fault and puts the focus there;
  // the form stays open.
  const auto refuse = [this](const QString& message, int page, QWidget* focus) {
    AppMessageBox(message, win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
    PageControl->setCurrentIndex(page);
    focus->setFocus();
  };
  const QString name = EditNOM_MAC->text().trimmed();
  if (name.isEmpty()) return refuse(Text("Assegnare un nome al macroblocco."), pgMain, EditNOM_MAC);
  if (NameIsTaken(name))
    return refuse(Text("Nome del macroblocco già presente in libreria. Assegnare un nuovo nome."), pgMain, EditNOM_MAC);
  QLineEdit* titles[] = {EditTitolo, EditTitolo1, EditTitolo2, EditTitolo3};
  for (QLineEdit* title : titles) {
    TMacroParser parser;
    if (parser.Parse(title->text().trimmed())) continue;
    // Yes ends the checking of all titles, so the user is asked once at most. No stops the save at
    // the faulty title.
    if (AppMessageBox(Text("Rilevato un errore nella compilazione dei titoli del cartiglio. Salvare comunque il "
                           "macroblocco?"),
                      win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) == win::IDYES)
      break;
    PageControl->setCurrentIndex(pgTitles);
    title->setFocus();
    return;
  }
  // Leaving the grid comes before the macro is filled, counted and saved, since those steps read
  // its variables and profiles.
  LeaveGrid();
  CopyFieldsToMacro();
  // Save would refuse too many values as well, but with no reason given. Checking here names the
  // limit, and does so before any drawing file is copied.
  const int values = TMacroDatabase::ProfileValueCount(*FMacro);
  if (values > TMacroDatabase::MaxProfileValues)
    return refuse(Text("Il macroblocco ha %1 valori di configurazione: la libreria ne può salvare al massimo %2. "
                       "Ridurre le variabili di configurazione o le configurazioni.")
                      .arg(values)
                      .arg(TMacroDatabase::MaxProfileValues),
                  pgVariables, ListViewVariables);
  // A successful rename clears FVariantToRename, so its value is kept here for the case that the
  // save then fails.
  const QString variantToRename = FVariantToRename;
  TRenamedVariant renamed;
  // Comes before Save so that the new variant name is written with the lists. The result is not
  // needed: a declined or impossible rename leaves the variants alone and the macro is saved all
  // the same.
  RenameCopiedVariant(name, renamed);
  if (!FMDb->Save(FMacro.get())) {
    // A macro the library did not take leaves no drawing of its new name behind, and the next
    // OK offers the variant again.
    if (renamed.Variant) FMacro->ChangeDataName(renamed.Variant, renamed.OldName);
    if (!renamed.CopiedFile.isEmpty()) QFile::remove(renamed.CopiedFile);
    FVariantToRename = variantToRename;
    return refuse(Text("Impossibile salvare il macroblocco nella libreria."), pgMain, EditNOM_MAC);
  }
  accept();
}

bool TFormMacroEdit::RenameCopiedVariant(const QString& newName, TRenamedVariant& renamed) {
  if (FVariantToRename.isEmpty()) return false;
  TMacroData* taken = nullptr;
  for (int i = 0; i < FMacro->GetCount(mdtVariant); ++i) {
    TMacroData* variant = FMacro->GetData(mdtVariant, i);
    // If a variant already has the new name, renaming would produce two alike, so nothing is done.
    // The comparison ignores case, as do file names on Windows.
    if (variant->NOM_VAR.compare(newName, Qt::CaseInsensitive) == 0) return false;
    if (variant->NOM_VAR.compare(FVariantToRename, Qt::CaseInsensitive) == 0) taken = variant;
  }
  // A name that is no file name would put the drawing outside the library folder, or
  // nowhere: the variants stay as they are.
  if (!taken || ValidFileNameChars(newName) != newName) return false;
  const QString target = partkit::MacroVariantPath(newName);
  const QString oldName = taken->NOM_VAR;
  // An existing drawing is taken over as it is, without a copy. CopiedFile then stays empty, which
  // keeps the undo in ButtonOKClick from deleting a file that was there before.
  if (QFileInfo::exists(target)) {
    if (AppMessageBox(Text("Sostituire la variante grafica originale del macroblocco copiato \"%1\" con la variante "
                           "grafica \"%2\" presente nel percorso di libreria?")
                          .arg(oldName, newName),
                      win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) != win::IDYES)
      return false;
  } else {
    if (AppMessageBox(Text("Duplicare e sostituire la variante grafica originale del macroblocco \"%1\" con la nuova "
                           "variante grafica \"%2\"?")
                          .arg(oldName, newName),
                      win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) != win::IDYES)
      return false;
    // QFile::copy does not overwrite, so the path is cleared first. CopiedFile is set only after
    // the copy has succeeded and marks the file as one to delete if a later step fails.
    QFile::remove(target);
    if (!QFile::copy(partkit::MacroVariantPath(oldName), target)) return false;
    renamed.CopiedFile = target;
  }
  if (!FMacro->ChangeDataName(taken, newName)) {
    if (!renamed.CopiedFile.isEmpty()) QFile::remove(renamed.CopiedFile);
    renamed.CopiedFile.clear();
    return false;
  }
  // Variant and OldName let the caller undo the rename; Variant stays null on every path that
  // returned false. The pointer refers to an item owned by FMacro.
  renamed.Variant = taken;
  renamed.OldName = oldName;
  FVariantToRename.clear();
  return true;
}

}  // namespace qn::macrolib
