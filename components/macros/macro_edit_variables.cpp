// The macro editor's item lists (graphic variants and variables) and the page "Variabili".
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "common/forms/owner_window.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"
#include "components/macros/macro_plc_profile.h"
#include "components/macros/macro_options_form.h"
#include "controls/dodir_data.h"

#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::macrolib {

namespace {

// Presents a macro's graphic variants and variables as tree rows that point back to the entries
// held by FMacro. Changes go to FMacro's data first, and the rows are then redrawn, sorted by the
// entries' sort key and the selection restored through the shared list helpers. The variables page
// routes its actions to add, edit, copy, delete, move and import operations built on those
// helpers. Name checks during a dialog depend on FSelData and FDataCopy, which have to be set
// before the dialog opens.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kVisibleColumn = 3;  // "Vis." of the variable list

// The row holds the entry's address as an integer, not the entry itself, so deleting a row leaves
// the entry alone. A null item gives null, and so does a row without the role, because the empty
// variant converts to 0.
TMacroData* DataOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TMacroData*>(item->data(0, kDataRole).value<quintptr>()) : nullptr;
}

// The ticked or unticked box of a visibility variable's default, as the style draws it.
QIcon CheckIcon(bool ticked) {
  QPixmap pixmap(16, 16);
  // A new QPixmap has undefined contents, so without this fill the area around the box could show
  // random pixels.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QStyleOptionViewItem option;
  option.rect = pixmap.rect();
  // State_Enabled is needed too: without it the style would draw the box greyed out, as for a
  // disabled control.
  option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter);
  return QIcon(pixmap);
}

}  // namespace

// Builds the actions first, because the toolbar and the context menu share the same QAction
// objects; enabling or disabling one therefore changes both places at once. The import action is
// in the context menu but not on the toolbar.
void TFormMacroEdit::BuildVariablesPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* toolbar = new QToolBar(page);
  ActionNewVar = NewEditorAction(this, "&Nuova variabile...");
  ActionEditVar = NewEditorAction(this, "&Modifica variabile...");
  ActionCopyVar = NewEditorAction(this, "&Duplica variabile...");
  ActionDelVar = NewEditorAction(this, "&Cancella variabile");
  ActionImportVariables = NewEditorAction(this, "&Importa lista variabili...", false);
  ActionPLCCompleteVariables = NewEditorAction(this, "Aggiungi variabili PLC", false);
  ActionPLCCompleteVariables->setToolTip(ResourceText("Aggiungi alla lista le variabili del profilo PLC"));
  ActionVarUp = NewEditorAction(this, "&Muovi su");
  ActionVarDown = NewEditorAction(this, "M&uovi giu");
  ActionAlphaNum = NewEditorAction(this, "Ordinamento alfanumerico");
  toolbar->addActions({ActionNewVar, ActionEditVar, ActionCopyVar, ActionDelVar, ActionPLCCompleteVariables});
  toolbar->addSeparator();
  toolbar->addActions({ActionVarUp, ActionVarDown, ActionAlphaNum});
  layout->addWidget(toolbar);
  ListViewVariables = NewItemList(page, {ResourceText("Indice"), ResourceText("Variabile"), ResourceText("Descrizione"),
                                         ResourceText("Vis."), ResourceText("Predefinito")});
  // With ActionsContextMenu Qt builds the menu from the actions added to the widget, so the order
  // of the addActions call below is the order of the menu.
  ListViewVariables->setContextMenuPolicy(Qt::ActionsContextMenu);
  ListViewVariables->addActions({ActionNewVar, ActionEditVar, ActionCopyVar, ActionDelVar, NewSeparatorAction(page),
                                 ActionImportVariables, ActionPLCCompleteVariables, NewSeparatorAction(page),
                                 ActionVarUp, ActionVarDown, ActionAlphaNum});
  layout->addWidget(ListViewVariables);
  PageControl->addTab(page, ResourceText("Variabili"));

  connect(ActionNewVar, &QAction::triggered, this, [this] { NewVariable(); });
  connect(ActionEditVar, &QAction::triggered, this, [this] { EditVariable(false); });
  connect(ActionCopyVar, &QAction::triggered, this, [this] { EditVariable(true); });
  connect(ActionDelVar, &QAction::triggered, this, [this] { DeleteSelected(ListViewVariables); });
  connect(ActionImportVariables, &QAction::triggered, this, [this] { ImportVariables(); });
  connect(ActionPLCCompleteVariables, &QAction::triggered, this, [this] { AddPLCVariables(); });
  connect(ActionVarUp, &QAction::triggered, this, [this] { MoveItem(ListViewVariables, -1); });
  connect(ActionVarDown, &QAction::triggered, this, [this] { MoveItem(ListViewVariables, 1); });
  connect(ActionAlphaNum, &QAction::triggered, this, [this] { AlphaNumOrder(); });
  connect(ListViewVariables, &QTreeWidget::itemDoubleClicked, this, [this] { EditVariable(false); });
  // Keeps the actions in step with the selection, including the moments when SortList or
  // DeleteSelected takes the current row out of the list.
  connect(ListViewVariables, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
}

// Item lists.

QTreeWidget* TFormMacroEdit::NewItemList(QWidget* parent, const QStringList& headings) {
  // The list is a flat table made from a tree widget. Headings are not clickable because the row
  // order comes from the entries' sort key in SortList, not from a column.
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setHeaderLabels(headings);
  list->header()->setSectionsClickable(false);
  list->header()->setStretchLastSection(false);
  return list;
}

// Shares are percentages of the list's width, given from the first column on. With a viewport of
// 800, shares of 10 and 25 give 80 and 200 pixels; integer division drops fractions. Columns
// beyond the given shares keep their width.
void TFormMacroEdit::SetColumnShares(QTreeWidget* list, std::initializer_list<int> shares) {
  // Before the first show the list has no size of its own yet: the least the form shrinks to
  // stands in.
  const int width = std::max(list->viewport()->width(), 560);
  int column = 0;
  for (int share : shares) list->header()->resizeSection(column++, width * share / 100);
}

// Anything other than mdtVariant falls to the variables list, so a further data type would need
// its own case here.
QTreeWidget* TFormMacroEdit::ListOf(int dataType) const {
  return dataType == mdtVariant ? ListViewVariants : ListViewVariables;
}

// Redraws one row from its entry and changes nothing in the entry. Callers that alter an entry
// have to call this, directly or through ShowAllItems, before the change is seen.
void TFormMacroEdit::ShowItem(QTreeWidgetItem* item) {
  const TMacroData* data = DataOf(item);
  if (!data) return;
  // An index of 0 means the entry has no place number, and the cell stays blank instead of showing
  // 0.
  const QString index = data->IND_VAR > 0 ? QString::number(data->IND_VAR) : QString();
  QStyle* style = QApplication::style();
  item->setText(0, index);
  item->setText(1, data->NOM_VAR);
  if (data->DataType == mdtVariant) {
    const bool present = QFileInfo::exists(partkit::MacroVariantPath(data->NOM_VAR));
    item->setIcon(0, style->standardIcon(present ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxWarning));
    // Keeps the result of the file check beside the icon, so that code can read the state without
    // comparing icons. Variants use just the first two columns, hence the return that follows.
    item->setData(0, Qt::UserRole + 2, present);
    return;
  }
  item->setText(2, data->DES_VAR);
  item->setText(kVisibleColumn, QString());
  // A variable with TIP_VAR 1 shows its default as a tick box in the visibility column, so the
  // text column is left empty for it.
  item->setText(4, data->TIP_VAR == 1 ? QString() : data->VAL_VAR);
  item->setIcon(0, style->standardIcon(data->ProfiledVariable() ? QStyle::SP_FileDialogDetailedView
                                                                : QStyle::SP_FileDialogListView));
  // Empty or non-numeric text converts to 0 and so counts as unticked; "1" and "0.5" count as
  // ticked.
  const bool ticked = data->VAL_VAR.toDouble() != 0;
  item->setIcon(kVisibleColumn, data->TIP_VAR == 1 ? CheckIcon(ticked) : QIcon());
  // Writing an empty icon and an empty variant for the other types matters when a variable is
  // edited from type 1 to another: the row is reused, and the old tick would otherwise remain.
  item->setData(kVisibleColumn, Qt::UserRole + 2, data->TIP_VAR == 1 ? QVariant(ticked) : QVariant());
}

void TFormMacroEdit::ShowAllItems(QTreeWidget* list) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) ShowItem(list->topLevelItem(i));
  SortList(list);
}

// The caller keeps the list in order: the row is appended at the end, and SortList or ShowAllItems
// has to follow. Fill the entry's fields first, or the new row shows the old values until it is
// redrawn.
QTreeWidgetItem* TFormMacroEdit::AddItem(QTreeWidget* list, TMacroData* data) {
  auto* item = new QTreeWidgetItem(list);
  item->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  ShowItem(item);
  return item;
}

void TFormMacroEdit::SortList(QTreeWidget* list) {
  // The selected entry is remembered rather than its row, since taking the rows out below makes
  // the list lose its current item.
  TMacroData* selected = SelectedData(list);
  std::vector<QTreeWidgetItem*> items;
  while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));
  // A stable sort leaves entries with equal keys in their present order, so repeated redraws do
  // not shuffle them.
  std::stable_sort(items.begin(), items.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return DataOf(a)->GetSortKey() < DataOf(b)->GetSortKey();
  });
  for (QTreeWidgetItem* item : items) list->addTopLevelItem(item);
  SelectItem(list, selected);
}

// Finds the row by comparing entry addresses. If the entry is null or has no row in this list, the
// selection is cleared, which in turn disables the actions that need one.
void TFormMacroEdit::SelectItem(QTreeWidget* list, TMacroData* data) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (DataOf(list->topLevelItem(i)) == data) {
      list->setCurrentItem(list->topLevelItem(i));
      list->scrollToItem(list->topLevelItem(i));
      return;
    }
  list->setCurrentItem(nullptr);
}

TMacroData* TFormMacroEdit::SelectedData(QTreeWidget* list) const { return DataOf(list->currentItem()); }

// Looks at both lists on every call, whichever one changed, so both pages have to be built before
// it runs. Actions that need no selection, such as the one for a new variable, are not touched.
void TFormMacroEdit::UpdateActions() {
  const bool variant = SelectedData(ListViewVariants) != nullptr;
  for (QAction* action : {ActionDelDWG, ActionOpenDWG, ActionUp, ActionDown, ActionCopyDWG})
    action->setEnabled(variant);
  const bool variable = SelectedData(ListViewVariables) != nullptr;
  for (QAction* action : {ActionEditVar, ActionCopyVar, ActionDelVar, ActionVarUp, ActionVarDown})
    action->setEnabled(variable);
}

// Moves an entry by exchanging place numbers with its neighbour, not by moving the row; the redraw
// then sorts it into place. With indexes 1, 2, 3, moving the second row up gives 2, 1, 3 before
// the sort. A move past either end, or with nothing selected, does nothing.
void TFormMacroEdit::MoveItem(QTreeWidget* list, int direction) {
  const int row = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
  if (row < 0 || row + direction < 0 || row + direction >= list->topLevelItemCount()) return;
  TMacroData* data = DataOf(list->topLevelItem(row));
  TMacroData* neighbour = DataOf(list->topLevelItem(row + direction));
  // Swapping needs real place numbers: if the entries have none, both would hold 0 and the swap
  // would change nothing.
  if (!FMacro->IsIndexed(data->DataType)) FMacro->ResetIndex(data->DataType, false);
  std::swap(data->IND_VAR, neighbour->IND_VAR);
  ShowAllItems(list);
  SelectItem(list, data);
}

void TFormMacroEdit::DeleteSelected(QTreeWidget* list) {
  TMacroData* data = SelectedData(list);
  if (!data) return;
  // Type and row are read now because the entry is handed to RemoveData and its row deleted below;
  // neither is used afterwards.
  const int type = data->DataType;
  const int row = list->indexOfTopLevelItem(list->currentItem());
  // The row goes before the entry does, so that no row is left pointing at an entry that has been
  // removed.
  delete list->takeTopLevelItem(row);
  FMacro->RemoveData(type, data);
  if (FMacro->IsIndexed(type)) {
    // Closes the gap in the numbering: deleting the second of 1, 2, 3, 4 leaves 1, 3, 4, which
    // becomes 1, 2, 3. An unindexed list is left without numbers.
    for (int i = 0; i < list->topLevelItemCount(); ++i) DataOf(list->topLevelItem(i))->IND_VAR = i + 1;
    ShowAllItems(list);
  }
  // Selects the row that moved into the deleted place, or the new last row. Once the list is empty
  // the row is -1, topLevelItem returns null and the selection is cleared.
  list->setCurrentItem(list->topLevelItem(std::min(row, list->topLevelItemCount() - 1)));
  UpdateActions();
}

// Takes the order the rows have on screen as the new order of the entries. The numbers must be
// written before ResetIndex and the redraw, because the redraw sorts the rows again from the
// entries.
void TFormMacroEdit::ListOrderChanged(QTreeWidget* list) {
  if (list->topLevelItemCount() == 0) return;
  for (int i = 0; i < list->topLevelItemCount(); ++i) DataOf(list->topLevelItem(i))->IND_VAR = i + 1;
  FMacro->ResetIndex(DataOf(list->topLevelItem(0))->DataType, false);
  ShowAllItems(list);
}

// Variables.

void TFormMacroEdit::FillVariables() {
  ListViewVariables->clear();
  // Entries that are not stored or are for internal use get no row, so the list can be shorter
  // than the macro's own set of variables. A name can therefore be refused although it is not
  // visible here.
  for (const auto& [key, data] : FMacro->CompileIndexedDataList(mdtVariable))
    if (data->Stored && !data->InternalUse) AddItem(ListViewVariables, data);
  SortList(ListViewVariables);
  ListViewVariables->setCurrentItem(ListViewVariables->topLevelItem(0));
  UpdateActions();
}

// Given to the dialog, negated, as its name check. Tells the user when the name is taken.
bool TFormMacroEdit::VariableNameRefused(const QString& name) {
  const TMacroData* existing = FMacro->FindData(mdtVariable, name);
  if (!existing) return false;
  // An edited variable may keep its own name. A duplicate may not, as its source stays in the
  // macro, and neither may a new variable, for which FSelData is null.
  if (FSelData && !FDataCopy && name == FSelData->NOM_VAR) return false;
  AppMessageBox(ResourceText("Nome della variabile già utilizzato nel macroblocco. Assegnare un nuovo nome."),
                win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
  return true;
}

void TFormMacroEdit::NewVariable() {
  if (!EditVariableProc) return;
  // Without a selected entry VariableNameRefused makes no exception for an existing name.
  FSelData = nullptr;
  FDataCopy = false;
  partkit::TMacroVariableFields fields;
  if (!EditVariableProc(this, fields, [this](const QString& name) { return !VariableNameRefused(name); }, false,
                        false))
    return;
  TMacroData* data = FMacro->AddData(mdtVariable, fields.Name);
  data->DES_VAR = fields.Description;
  data->VAL_VAR = fields.DefaultValue;
  data->TIP_VAR = fields.Type;
  data->SetProfiledVariable(fields.Profiled);
  // The index is assigned before AddItem because the row shows it as soon as it is created.
  FMacro->AssignNextIndex(data);
  AddItem(ListViewVariables, data);
  SortList(ListViewVariables);
  SelectItem(ListViewVariables, data);
}

// Edits the selected variable, or uses it as the template for a new one. The dialog works on a
// copy of the fields, so cancelling leaves the entry as it was.
void TFormMacroEdit::EditVariable(bool duplicate) {
  TMacroData* selected = SelectedData(ListViewVariables);
  if (!selected || !EditVariableProc) return;
  FSelData = selected;
  FDataCopy = duplicate;
  partkit::TMacroVariableFields fields{selected->NOM_VAR, selected->DES_VAR, selected->VAL_VAR, selected->TIP_VAR,
                                       selected->ProfiledVariable()};
  const bool ok =
      EditVariableProc(this, fields, [this](const QString& name) { return !VariableNameRefused(name); }, false, false);
  // Both are reset before the result is looked at, so that a cancelled dialog cannot leave a name
  // exception behind for a later check.
  FSelData = nullptr;
  FDataCopy = false;
  if (!ok) return;
  TMacroData* data = selected;
  if (duplicate) {
    bool exists = false;
    data = FMacro->AddData(mdtVariable, fields.Name, exists);
    if (exists) return;
  } else if (!FMacro->ChangeDataName(selected, fields.Name)) {
    return;
  }
  data->DES_VAR = fields.Description;
  data->VAL_VAR = fields.DefaultValue;
  data->TIP_VAR = fields.Type;
  data->SetProfiledVariable(fields.Profiled);
  if (duplicate) {
    FMacro->AssignNextIndex(data);
    AddItem(ListViewVariables, data);
  }
  ShowAllItems(ListViewVariables);
  SelectItem(ListViewVariables, data);
}

// Copies variables from a macro chosen in the picker. Importing from the macro being edited is
// skipped, and variables whose name is already present are left as they are, not overwritten.
void TFormMacroEdit::ImportVariables() {
  if (!PickerFactory) return;
  TMacroLibraryFilter filter;
  filter.Reset();
  filter.TIP_MAC = 0;
  std::unique_ptr<TMacroPicker> picker = PickerFactory(this, filter, false);
  TMacroPick pick;
  if (!picker || !picker->Pick(pick) || pick.MacroID.isEmpty() || pick.MacroID == FMacro->CID_MAC) return;
  TMacro source;
  if (!FMDb->LoadByID(pick.MacroID, &source, true)) return;
  const int n = ListViewVariables->topLevelItemCount();
  // Worked out before the loop adds rows, so it describes the list as the user had it and not the
  // imported entries.
  bool anyIndexed = false;
  for (int i = 0; i < n; ++i) anyIndexed = anyIndexed || DataOf(ListViewVariables->topLevelItem(i))->IND_VAR > 0;
  bool added = false;
  for (const auto& [key, from] : source.CompileIndexedDataList(mdtVariable)) {
    if (from->IsSpecial() || from->IsParameter() || FMacro->FindData(mdtVariable, from->NOM_VAR)) continue;
    TMacroData* data = FMacro->AddData(mdtVariable, from->NOM_VAR);
    data->TIP_VAR = from->TIP_VAR;
    data->DES_VAR = from->DES_VAR;
    data->VAL_VAR = from->VAL_VAR;
    // An empty list takes over the source's indexes, an indexed list continues its own numbering,
    // and an unindexed list gets entries without a number. So with 1 to 4 present, the imported
    // ones follow after the existing four.
    if (n == 0) data->IND_VAR = from->IND_VAR;
    else if (anyIndexed) FMacro->AssignNextIndex(data);
    else data->IND_VAR = 0;
    AddItem(ListViewVariables, data);
    added = true;
  }
  // The flag passed on depends on whether the list was indexed before the import. A list that was
  // empty is skipped, since its indexes were just taken from the source.
  if (added && n != 0) FMacro->ResetIndex(mdtVariable, !anyIndexed);
  ShowAllItems(ListViewVariables);
}

// Adds the names set in the PLC profile after a confirmation. Profile fields with a blank name and
// names already in the macro are skipped, so running it twice adds nothing the second time.
void TFormMacroEdit::AddPLCVariables() {
  if (AppMessageBox(ResourceText("Aggiungere alla lista le variabili previste nel profilo di sincronizzazione con i "
                                 "dati PLC?"),
                    win::MB_YESNO | win::MB_ICONQUESTION, HandleOfWidget(this)) != win::IDYES)
    return;
  macros::TSD4MacroPLC profile(MacroSettingsKey());
  profile.LoadValuesFromIni();
  for (int i = 0; i < profile.FieldCount(); ++i) {
    const TSMField* field = profile.GetField(i);
    const QString name = profile.GetStr(field->Name).trimmed();
    if (name.isEmpty() || FMacro->FindData(mdtVariable, name)) continue;
    TMacroData* data = FMacro->AddData(mdtVariable, name);
    data->DES_VAR = field->Desc;
    FMacro->AssignNextIndex(data);
    AddItem(ListViewVariables, data);
  }
  SortList(ListViewVariables);
}

// Replaces the present order, including one made by hand with MoveItem. Just the entries are
// renumbered here; the rows follow through the redraw.
void TFormMacroEdit::AlphaNumOrder() {
  FMacro->ResetIndex(mdtVariable, true);
  ShowAllItems(ListViewVariables);
}

}  // namespace qn::macrolib
