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
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::macrolib {

namespace {

constexpr int kDataRole = Qt::UserRole + 1;

TMacroData* DataOf(const QListWidgetItem* item) {
  return item ? reinterpret_cast<TMacroData*>(item->data(kDataRole).value<quintptr>()) : nullptr;
}

}  // namespace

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
  ListViewVariables = new QListWidget(page);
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
  connect(ListViewVariables, &QListWidget::itemDoubleClicked, this, [this] { EditVariable(false); });
  connect(ListViewVariables, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
}

// Item lists.

QListWidget* TFormMacroEdit::ListOf(int dataType) const {
  return dataType == mdtVariant ? ListViewVariants : ListViewVariables;
}

void TFormMacroEdit::ShowItem(QListWidgetItem* item) {
  const TMacroData* data = DataOf(item);
  if (!data) return;
  const QString index = data->IND_VAR > 0 ? QString::number(data->IND_VAR) : QString();
  QStyle* style = QApplication::style();
  if (data->DataType == mdtVariant) {
    const bool present = QFileInfo::exists(partkit::MacroVariantPath(data->NOM_VAR));
    item->setText(QStringLiteral("%1\t%2").arg(index, data->NOM_VAR));
    item->setIcon(style->standardIcon(present ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxWarning));
    item->setData(Qt::UserRole + 2, present);
    return;
  }
  QString visible, defaultValue = data->VAL_VAR;
  if (data->TIP_VAR == 1) {
    visible = data->VAL_VAR.toDouble() != 0 ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    defaultValue.clear();
  }
  item->setText(QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(index, data->NOM_VAR, data->DES_VAR, visible, defaultValue));
  item->setIcon(style->standardIcon(data->ProfiledVariable() ? QStyle::SP_FileDialogDetailedView
                                                             : QStyle::SP_FileDialogListView));
}

void TFormMacroEdit::ShowAllItems(QListWidget* list) {
  for (int i = 0; i < list->count(); ++i) ShowItem(list->item(i));
  SortList(list);
}

QListWidgetItem* TFormMacroEdit::AddItem(QListWidget* list, TMacroData* data) {
  auto* item = new QListWidgetItem(list);
  item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  ShowItem(item);
  return item;
}

void TFormMacroEdit::SortList(QListWidget* list) {
  TMacroData* selected = SelectedData(list);
  std::vector<QListWidgetItem*> items;
  while (list->count() > 0) items.push_back(list->takeItem(0));
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return DataOf(a)->GetSortKey() < DataOf(b)->GetSortKey();
  });
  for (QListWidgetItem* item : items) list->addItem(item);
  SelectItem(list, selected);
}

void TFormMacroEdit::SelectItem(QListWidget* list, TMacroData* data) {
  for (int i = 0; i < list->count(); ++i)
    if (DataOf(list->item(i)) == data) {
      list->setCurrentRow(i);
      list->scrollToItem(list->item(i));
      return;
    }
  list->setCurrentRow(-1);
}

TMacroData* TFormMacroEdit::SelectedData(QListWidget* list) const {
  return list->currentRow() < 0 ? nullptr : DataOf(list->currentItem());
}

void TFormMacroEdit::UpdateActions() {
  const bool variant = SelectedData(ListViewVariants) != nullptr;
  for (QAction* action : {ActionDelDWG, ActionOpenDWG, ActionUp, ActionDown, ActionCopyDWG})
    action->setEnabled(variant);
  const bool variable = SelectedData(ListViewVariables) != nullptr;
  for (QAction* action : {ActionEditVar, ActionCopyVar, ActionDelVar, ActionVarUp, ActionVarDown})
    action->setEnabled(variable);
}

void TFormMacroEdit::MoveItem(QListWidget* list, int direction) {
  const int row = list->currentRow();
  if (row < 0 || row + direction < 0 || row + direction >= list->count()) return;
  TMacroData* data = DataOf(list->item(row));
  TMacroData* neighbour = DataOf(list->item(row + direction));
  if (!FMacro->IsIndexed(data->DataType)) FMacro->ResetIndex(data->DataType, false);
  std::swap(data->IND_VAR, neighbour->IND_VAR);
  ShowAllItems(list);
  SelectItem(list, data);
}

void TFormMacroEdit::DeleteSelected(QListWidget* list) {
  TMacroData* data = SelectedData(list);
  if (!data) return;
  const int type = data->DataType;
  const int row = list->currentRow();
  delete list->takeItem(row);
  FMacro->RemoveData(type, data);
  if (FMacro->IsIndexed(type)) {
    for (int i = 0; i < list->count(); ++i) DataOf(list->item(i))->IND_VAR = i + 1;
    ShowAllItems(list);
  }
  list->setCurrentRow(std::min(row, list->count() - 1));
  UpdateActions();
}

void TFormMacroEdit::ListOrderChanged(QListWidget* list) {
  if (list->count() == 0) return;
  for (int i = 0; i < list->count(); ++i) DataOf(list->item(i))->IND_VAR = i + 1;
  FMacro->ResetIndex(DataOf(list->item(0))->DataType, false);
  ShowAllItems(list);
}

// Variables.

void TFormMacroEdit::FillVariables() {
  ListViewVariables->clear();
  for (const auto& [key, data] : FMacro->CompileIndexedDataList(mdtVariable))
    if (data->Stored && !data->InternalUse && !data->IsSpecial()) AddItem(ListViewVariables, data);
  SortList(ListViewVariables);
  ListViewVariables->setCurrentRow(ListViewVariables->count() > 0 ? 0 : -1);
  UpdateActions();
}

bool TFormMacroEdit::VariableNameRefused(const QString& name) {
  const TMacroData* existing = FMacro->FindData(mdtVariable, name);
  if (!existing) return false;
  if (FSelData && !FDataCopy && name == FSelData->NOM_VAR) return false;
  AppMessageBox(ResourceText("Nome della variabile già utilizzato nel macroblocco. Assegnare un nuovo nome."),
                win::MB_OK | win::MB_ICONINFORMATION, HandleOfWidget(this));
  return true;
}

void TFormMacroEdit::NewVariable() {
  if (!EditVariableProc) return;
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
  FMacro->AssignNextIndex(data);
  AddItem(ListViewVariables, data);
  SortList(ListViewVariables);
  SelectItem(ListViewVariables, data);
}

void TFormMacroEdit::EditVariable(bool duplicate) {
  TMacroData* selected = SelectedData(ListViewVariables);
  if (!selected || !EditVariableProc) return;
  FSelData = selected;
  FDataCopy = duplicate;
  partkit::TMacroVariableFields fields{selected->NOM_VAR, selected->DES_VAR, selected->VAL_VAR, selected->TIP_VAR,
                                       selected->ProfiledVariable()};
  const bool ok =
      EditVariableProc(this, fields, [this](const QString& name) { return !VariableNameRefused(name); }, false, false);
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
  const int n = ListViewVariables->count();
  bool anyIndexed = false;
  for (int i = 0; i < n; ++i) anyIndexed = anyIndexed || DataOf(ListViewVariables->item(i))->IND_VAR > 0;
  bool added = false;
  for (const auto& [key, from] : source.CompileIndexedDataList(mdtVariable)) {
    if (from->IsSpecial() || from->IsParameter() || FMacro->FindData(mdtVariable, from->NOM_VAR)) continue;
    TMacroData* data = FMacro->AddData(mdtVariable, from->NOM_VAR);
    data->TIP_VAR = from->TIP_VAR;
    data->DES_VAR = from->DES_VAR;
    data->VAL_VAR = from->VAL_VAR;
    if (n == 0) data->IND_VAR = from->IND_VAR;
    else if (anyIndexed) FMacro->AssignNextIndex(data);
    else data->IND_VAR = 0;
    AddItem(ListViewVariables, data);
    added = true;
  }
  if (added && n != 0) FMacro->ResetIndex(mdtVariable, !anyIndexed);
  ShowAllItems(ListViewVariables);
}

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

void TFormMacroEdit::AlphaNumOrder() {
  FMacro->ResetIndex(mdtVariable, true);
  ShowAllItems(ListViewVariables);
}

}  // namespace qn::macrolib
