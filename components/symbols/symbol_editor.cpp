#include "components/symbols/symbol_editor.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/debug/debug_log.h"
#include "common/forms/gui_host.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "components/common/general_routines.h"
#include "components/common/table_routines.h"
#include "components/entry/kept_forms.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

const QString PartkitKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit");

}  // namespace

TFormSymbolEditor::TFormSymbolEditor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Editor dei simboli grafici"));
  setModal(false);
  setMinimumSize(ScaleValue(400), ScaleValue(300));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);
  const auto action = [this, bar](const char* caption, auto slot) {
    QAction* a = bar->addAction(ResourceText(caption));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  ActionUpdate = action("&Duzidura", [this] { HandOff(0); });
  ActionDrag = action("&Inserisci", [this] { HandOff(2); });
  ActionInsOverall = action("&Su ingombro", [this] { HandOff(6); });
  ActionInsSequence = action("&Sequenza", [this] { HandOff(5); });
  ActionInsPin = action("&Crea pin", [this] {
    if (PinEditor()->exec() == QDialog::Accepted) HandOff(4);
  });
  ActionEPin = action("Edita componente", [] { SendCadCommand(QStringLiteral("_EPIN"), HandleDll(), true); });
  ActionBase = action("Punto &base", [] { SendCadCommand(QStringLiteral("_base"), HandleDll(), true); });
  ActionUp = action("Muovi &sù", [this] { MoveRows(true); });
  ActionDown = action("Muovi &giù", [this] { MoveRows(false); });
  ActionReorder = action("Salva &ordine attributi", [this] {
    if (AppMessageBox(ResourceText("Assegnare agli attributi del disegno l'ordine imposto alla lista?"),
                      win::MB_YESNO | win::MB_ICONQUESTION, Handle()) == win::IDYES)
      HandOff(7);
  });
  ActionModify = action("&Modifica...", [this] { Modify(); });
  ActionLocate = new QAction(ResourceText("&Trova"), this);  // no menu or button offers it
  connect(ActionLocate, &QAction::triggered, this, [this] { Locate(); });

  auto* profileRow = new QHBoxLayout;
  ComboBoxProfiles = new QComboBox(this);
  auto* profileLabel = new QLabel(ResourceText("Profilo &attributi:"), this);
  profileLabel->setBuddy(ComboBoxProfiles);
  profileRow->addWidget(profileLabel);
  profileRow->addWidget(ComboBoxProfiles, 1);
  layout->addLayout(profileRow);
  connect(ComboBoxProfiles, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!refreshing_) ChooseProfile(index);
  });

  ListView = new QTreeWidget(this);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setHeaderLabels({ResourceText("Stato"), ResourceText("Attributo"), ResourceText("Messaggio"), ResourceText("Valore predefinito")});
  const int widths[] = {40, 100, 160, 160};
  for (int i = 0; i < 4; ++i) ListView->setColumnWidth(i, ScaleValue(widths[i]));
  layout->addWidget(ListView, 1);
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    TakeSelection();
    UpdateActions();
  });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { Modify(); });
}

TFormSymbolEditor::~TFormSymbolEditor() { delete FFormPinEditor; }  // stores the pin settings

TFormPinEditor* TFormSymbolEditor::PinEditor() {
  if (!FFormPinEditor) FFormPinEditor = NewForm<TFormPinEditor>(nullptr);
  return FFormPinEditor;
}

bool TFormSymbolEditor::Locked() const { return FActiveProfile && FActiveProfile->Fixed && !DebugEnabled(); }

void TFormSymbolEditor::Init(const TAttrEx* attrDefs, win::HWND docHandle, const QString& profile) {
  FDocHWND = docHandle;
  Rows.SetLocalAttrs(attrDefs);
  if (!FProfiles) {
    FProfiles = std::make_unique<TAttrProfiles>();
    FProfiles->Load();
    refreshing_ = true;
    for (int i = 0; i < FProfiles->Count(); ++i) ComboBoxProfiles->addItem(FProfiles->Items(i)->Name);
    int chosen = -1;
    for (int i = 0; i < FProfiles->Count() && chosen < 0; ++i)
      if (FProfiles->Items(i)->Name == profile) chosen = i;
    if (chosen < 0 && !Rows.LocalAttrs().empty()) {
      TAttrProfile* best = Rows.BestMatchingProfile(*FProfiles);
      for (int i = 0; i < FProfiles->Count(); ++i)
        if (FProfiles->Items(i) == best) chosen = i;
    }
    if (chosen < 0 && FProfiles->Count() > 0) chosen = 0;
    ComboBoxProfiles->setCurrentIndex(chosen);
    refreshing_ = false;
  }
  const int index = ComboBoxProfiles->currentIndex();
  FActiveProfile = index >= 0 && index < FProfiles->Count() ? FProfiles->Items(index) : nullptr;
  Rows.Build(FActiveProfile, *FProfiles);
  Rows.RestoreSelection();
  RefreshList();
}

void TFormSymbolEditor::ChooseProfile(int index) {
  FActiveProfile = FProfiles && index >= 0 && index < FProfiles->Count() ? FProfiles->Items(index) : nullptr;
  if (FProfiles) Rows.Build(FActiveProfile, *FProfiles);
  RefreshList();
}

void TFormSymbolEditor::RefreshList() {
  refreshing_ = true;
  ListView->clear();
  for (const TSEListEntry& row : Rows.Rows()) {
    const TAttrEx& shown = *row.Shown();
    auto* item = new QTreeWidgetItem(ListView, {QString::number(row.Status), AttrExText(shown.Tag),
                                                GetLabelText(AttrExText(shown.Prompt), false), AttrExText(shown.Value)});
    item->setSelected(row.Selected);
  }
  refreshing_ = false;
  UpdateActions();
}

void TFormSymbolEditor::TakeSelection() {
  for (int i = 0; i < ListView->topLevelItemCount() && i < int(Rows.Rows().size()); ++i)
    Rows.Rows()[std::size_t(i)].Selected = ListView->topLevelItem(i)->isSelected();
}

void TFormSymbolEditor::UpdateActions() {
  bool anySelected = false, profileOnlySelected = false;
  for (const TSEListEntry& row : Rows.Rows()) {
    anySelected = anySelected || row.Selected;
    profileOnlySelected = profileOnlySelected || (row.Selected && row.Status == seProfileOnly);
  }
  for (QAction* a : {ActionDrag, ActionInsOverall, ActionInsSequence}) a->setEnabled(profileOnlySelected);
  for (QAction* a : {ActionUp, ActionDown, ActionModify}) a->setEnabled(anySelected);
}

void TFormSymbolEditor::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (!Rows.Rows().empty() && ListView->selectedItems().isEmpty()) ListView->topLevelItem(0)->setSelected(true);
  RegWriteBool(PartkitKey, QStringLiteral("NeedUpdateLibrary"), true);
}

PAttrEx TFormSymbolEditor::CompileAttrForInsert(bool getAllAttr) { return Rows.CompileAttrForInsert(getAllAttr); }
PAttrEx TFormSymbolEditor::CompileAttrForUpdate() { return Rows.CompileAttrForUpdate(); }

void TFormSymbolEditor::SaveProfile() {
  // A profile file that cannot be written is reported here, the edit in memory stays.
  try {
    if (FProfiles) FProfiles->Save(FActiveProfile);
  } catch (const win::EIniFileError& error) {
    AppMessageBox(error.message(), win::MB_OK | win::MB_ICONERROR, Handle());
  }
}

void TFormSymbolEditor::MoveRows(bool up) {
  TakeSelection();
  if (up ? Rows.MoveUp() : Rows.MoveDown()) SaveProfile();
  RefreshList();
}

void TFormSymbolEditor::Modify() {
  TakeSelection();
  std::vector<PAttrEx> records;
  bool anyProfileItem = false;
  for (const TSEListEntry& row : Rows.Rows()) {
    if (!row.Selected) continue;
    records.push_back(row.ProfileItem ? row.ProfileItem : row.LocalItem);
    anyProfileItem = anyProfileItem || row.ProfileItem;
  }
  if (records.empty()) return;
  for (std::size_t i = 0; i < records.size(); ++i) records[i]->Next = i + 1 < records.size() ? records[i + 1] : nullptr;
  std::unique_ptr<TFormAttributeEditor> dialog(NewForm<TFormAttributeEditor>(this));
  dialog->Init(&Rows.LocalAttrs(), FActiveProfile);
  dialog->Load(records.front(), anyProfileItem && Locked());
  if (dialog->exec() != QDialog::Accepted) return;
  dialog->Save(records.front());
  SaveProfile();
  HandOff(3);
}

void TFormSymbolEditor::HandOff(int n) {
  TakeSelection();
  Rows.RecordSelection();
  hide();
  std::unique_ptr<TCustomIniFile> ini = NewDragIni(QStringLiteral("SymbolEditor"), 0, TIniClass::InMemory);
  const QString general = QStringLiteral("General");
  ini->WriteInteger(general, QStringLiteral("SymbolAction"), n);
  ini->WriteString(general, QStringLiteral("Profile"), ComboBoxProfiles->currentText());
  if (n == 4) {
    TFormPinEditor* pins = PinEditor();
    const auto number = [](const QLineEdit* edit) {
      bool ok = false;
      const int value = edit->text().toInt(&ok);
      return ok ? value : 1;
    };
    ini->WriteInteger(general, QStringLiteral("TagIndex"), number(pins->EditTagIndex));
    ini->WriteString(general, QStringLiteral("Prompt"), pins->EditPrompt->text().trimmed());
    ini->WriteBool(general, QStringLiteral("PromptIndex"), pins->CheckBoxPrompt->isChecked());
    ini->WriteBool(general, QStringLiteral("DoubleTag"), pins->CheckBoxDoubleTag->isChecked());
    ini->WriteInteger(general, QStringLiteral("ValueMode"), std::max(0, pins->ComboBoxValue->currentIndex()));
    ini->WriteString(general, QStringLiteral("Prefix"), pins->EditPrefix->text().trimmed());
    ini->WriteInteger(general, QStringLiteral("Index"), number(pins->EditIndex));
    ini->WriteString(general, QStringLiteral("Suffix"), pins->EditSuffix->text().trimmed());
    ini->WriteBool(general, QStringLiteral("UseIndex"), pins->CheckBoxUseIndex->isChecked());
    ini->WriteBool(general, QStringLiteral("Double"), pins->CheckBoxDouble->isChecked());
  }
  FlushAndFreeIni(ini);
  FocusHostWindow();
  SendCadCommand(QStringLiteral("_DRAGCMD"), HandleDll(), true);
}

void TFormSymbolEditor::Locate() {
  TakeSelection();
  for (const TSEListEntry& row : Rows.Rows()) {
    if (!row.Selected) continue;
    if (!row.LocalItem) return;
    std::unique_ptr<TCustomIniFile> ini = NewDragIni(QString(), 0, TIniClass::InMemory);
    ini->WriteString(QStringLiteral("Localize"), QStringLiteral("FileName"), AttrExText(row.LocalItem->Drawing));
    ini->WriteString(QStringLiteral("Localize"), QStringLiteral("Handle"), AttrExText(row.LocalItem->Handle));
    ini->WriteString(QStringLiteral("Localize"), QStringLiteral("Sheet"), QString());
    FlushAndFreeIni(ini);
    SendCadCommand(QStringLiteral("_FINDHANDLE"), HandleDll(), true);
    return;
  }
}

int RunSymbolEditor(quintptr cadWindow, quintptr docHandle, int op, const QString& profile, TAttrEx** attrDefs) {
  InitRuntime(cadWindow);
  auto* editor = KeptFormAs<TFormSymbolEditor>(TKeptFormSlot::SymbolEditor);
  if (op == 0) {
    if (!EnsureGuiHost(TGuiNeed::Windows)) return 0;
    if (!editor) {
      editor = NewForm<TFormSymbolEditor>();
      KeepForm(TKeptFormSlot::SymbolEditor, editor, [](void* form) { delete static_cast<TFormSymbolEditor*>(form); });
    }
    editor->Init(attrDefs ? *attrDefs : nullptr, docHandle, profile);
    editor->show();
    return -1;
  }
  if (!editor) return 0;
  if (op == 1) {
    FreeKeptForm(TKeptFormSlot::SymbolEditor);
    return -1;
  }
  if (!attrDefs) return 0;
  PAttrEx chain = nullptr;
  if (op == 2 || op == 5 || op == 6) {
    chain = editor->CompileAttrForInsert(false);
  } else if (op == 7) {
    chain = editor->CompileAttrForInsert(true);
  } else if (op == 3) {
    chain = editor->CompileAttrForUpdate();
  } else {
    return 0;
  }
  *attrDefs = chain;
  return chain ? -1 : 0;
}

}  // namespace qn::partkit
