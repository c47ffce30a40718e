#include "components/symbols/symbol_editor.h"

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/debug/debug_log.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "components/common/general_routines.h"
#include "components/common/table_routines.h"
#include "common/forms/form_placement.h"
#include "components/entry/kept_forms.h"
#include "controls/capture_proc.h"
#include "platform/win/pointer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::partkit {

namespace {

const QString PartkitKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit");

// The image of a row's status: hollow where the symbol lacks the profile's attribute, green
// where both agree, grey for the symbol's own, amber where another profile knows the tag, a
// pin for a pin attribute.
QIcon StatusImage(int status) {
  QPixmap image(16, 16);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (status) {
    case seProfileOnly:
      painter.setPen(QPen(QColor(40, 90, 200), 2));
      painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case seBoth:
      painter.setPen(QPen(QColor(20, 120, 40), 1));
      painter.setBrush(QColor(60, 180, 80));
      painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
      break;
    case seLocalOnly:
      painter.setPen(QPen(QColor(90, 90, 90), 1));
      painter.setBrush(QColor(170, 170, 170));
      painter.drawRect(QRectF(3.5, 3.5, 9, 9));
      break;
    case seLocalInProfile:
      painter.setPen(QPen(QColor(160, 100, 0), 1));
      painter.setBrush(QColor(240, 170, 30));
      painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(14, 13.5), QPointF(2, 13.5)}));
      break;
    default:  // a pin: a terminal with its lead
      painter.setPen(QPen(QColor(140, 30, 30), 2));
      painter.drawLine(QPointF(8, 8), QPointF(15, 8));
      painter.setBrush(QColor(200, 60, 60));
      painter.drawEllipse(QRectF(1.5, 4.5, 7, 7));
      break;
  }
  return QIcon(image);
}

// A question with Yes and No; true on Yes.
bool Confirmed(const char* question, win::HWND form) {
  return AppMessageBox(ResourceText(question), win::MB_YESNO | win::MB_ICONQUESTION, form) == win::IDYES;
}

}  // namespace

QString TFormSymbolEditor::RegKey() { return PartkitKey + QStringLiteral("\\SymbolEditor"); }

TFormSymbolEditor::TFormSymbolEditor(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Editor dei simboli grafici"));
  setModal(false);
  setMinimumSize(ScaleValue(400), ScaleValue(300));
  for (int status = seProfileOnly; status <= sePin; ++status) statusImages_[std::size_t(status)] = StatusImage(status);

  const auto action = [this](const char* caption, auto slot) {
    auto* a = new QAction(ResourceText(caption), this);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  ActionUpdate = action("&Duzidura", [this] { HandOff(0); });
  ActionDrag = action("&Inserisci", [this] { HandOff(2); });
  ActionInsOverall = action("&Su ingombro", [this] { HandOff(6); });
  ActionInsSequence = action("&Sequenza", [this] { HandOff(5); });
  ActionInsPin = action("&Crea pin", [this] {
    if (qn::ExecModal(*PinEditor()) == QDialog::Accepted) HandOff(4);
  });
  ActionEPin = action("Edita componente", [] { SendCadCommand(QStringLiteral("_EPIN"), HandleDll(), true); });
  ActionBase = action("Punto &base", [] { SendCadCommand(QStringLiteral("_base"), HandleDll(), true); });
  ActionUp = action("Muovi &sù", [this] { MoveRows(true); });
  ActionDown = action("Muovi &giù", [this] { MoveRows(false); });
  ActionReorder = action("Salva &ordine attributi", [this] {
    if (Confirmed("Assegnare agli attributi del disegno l'ordine imposto alla lista?", Handle())) HandOff(7);
  });
  ActionNew = action("&Nuovo...", [this] { NewAttribute(); });
  ActionModify = action("&Modifica...", [this] { Modify(); });
  ActionDuplicate = action("&Duplica...", [this] { DuplicateAttribute(); });
  ActionDelete = action("&Cancella", [this] { DeleteAttributes(); });
  ActionNewProf = action("Nuovo p&rofilo", [this] { NewProfile(false); });
  ActionDuplicateProf = action("Duplica pro&filo", [this] { NewProfile(true); });
  ActionModifyProf = action("Modifica pro&filo", [this] { ModifyProfile(); });
  ActionDeleteProf = action("Cancella profi&lo", [this] { DeleteProfile(); });
  ActionSave = action("&Memorizza", [this] { StoreProfile(); });
  ActionFixed = new QAction(ResourceText("&Profilo predefinito"), this);  // read when the list is stored
  ActionFixed->setCheckable(true);
  ActionLocate = action("&Trova", [this] { Locate(); });  // no menu or button offers it

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);
  bar->addAction(ActionUpdate);
  // Insert, with the other ways of inserting on its drop-down.
  auto* insertMenu = new QMenu(this);
  insertMenu->addActions({ActionInsOverall, ActionInsSequence, ActionBase});
  auto* insertButton = new QToolButton(bar);
  insertButton->setDefaultAction(ActionDrag);
  insertButton->setMenu(insertMenu);
  insertButton->setPopupMode(QToolButton::MenuButtonPopup);
  bar->addWidget(insertButton);
  bar->addActions({ActionInsPin, ActionEPin});
  bar->addSeparator();
  bar->addActions({ActionUp, ActionDown, ActionReorder});
  bar->addSeparator();
  bar->addActions({ActionNew, ActionModify, ActionDuplicate, ActionDelete});

  auto* profileRow = new QHBoxLayout;
  ComboBoxProfiles = new QComboBox(this);
  auto* profileLabel = new QLabel(ResourceText("Profilo &attributi:"), this);
  profileLabel->setBuddy(ComboBoxProfiles);
  ButtonProfiles = new QToolButton(this);
  ButtonProfiles->setText(ResourceText("&Gestione profili"));
  ButtonProfiles->setPopupMode(QToolButton::InstantPopup);
  auto* profileMenu = new QMenu(ButtonProfiles);
  profileMenu->addActions({ActionNewProf, ActionModifyProf, ActionDuplicateProf, ActionDeleteProf});
  profileMenu->addSeparator();
  profileMenu->addActions({ActionFixed, ActionSave});
  ButtonProfiles->setMenu(profileMenu);
  profileRow->addWidget(profileLabel);
  profileRow->addWidget(ComboBoxProfiles, 1);
  profileRow->addWidget(ButtonProfiles);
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

  PopupMenu = new QMenu(this);
  PopupMenu->addActions({ActionDrag, ActionInsOverall, ActionInsSequence, ActionInsPin, ActionEPin, ActionBase});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionUp, ActionDown, ActionReorder});
  PopupMenu->addSeparator();
  PopupMenu->addActions({ActionNew, ActionModify, ActionDuplicate, ActionDelete});
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionUpdate);
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(ListView->viewport()->mapToGlobal(at)); });

  FDragLV = std::make_unique<TCaptureProc>(
      ListView, [this](TCaptureProc*, int kind, QWidget* widget, int x, int y) { DragRows(kind, widget, QPoint(x, y)); });

  SetFormBounds(this, RegReadBounds(RegKey(), ScaleValue(120), ScaleValue(120), ScaleValue(560), ScaleValue(420)));
  PushParentWindow(this);
  UpdateActions();
}

TFormSymbolEditor::~TFormSymbolEditor() {
  RegWriteBounds(RegKey(), FormBounds(this));
  ShowDragCursor(Qt::ArrowCursor);
  delete FFormPinEditor;  // stores the pin settings
  PopParentWindow(this);
}

TFormPinEditor* TFormSymbolEditor::PinEditor() {
  if (!FFormPinEditor) FFormPinEditor = NewForm<TFormPinEditor>(nullptr);
  return FFormPinEditor;
}

bool TFormSymbolEditor::Locked() const { return FActiveProfile && FActiveProfile->Fixed && !DebugEnabled(); }

TAttrProfile* TFormSymbolEditor::ProfileAt(int index) const {
  if (index < 0 || index >= ComboBoxProfiles->count()) return nullptr;
  return reinterpret_cast<TAttrProfile*>(ComboBoxProfiles->itemData(index).value<quintptr>());
}

void TFormSymbolEditor::Init(const TAttrEx* attrDefs, win::HWND docHandle, const QString& profile) {
  FDocHWND = docHandle;
  Rows.SetLocalAttrs(attrDefs);
  if (!FProfiles) {
    FProfiles = std::make_unique<TAttrProfiles>();
    FProfiles->Load();
    refreshing_ = true;
    int chosen = -1;
    for (int i = 0; i < FProfiles->Count(); ++i) {
      TAttrProfile* each = FProfiles->Items(i);
      ComboBoxProfiles->addItem(each->Name, QVariant::fromValue(reinterpret_cast<quintptr>(each)));
      if (chosen < 0 && each->Name == profile) chosen = i;
    }
    if (chosen < 0 && !Rows.LocalAttrs().empty()) {
      const TAttrProfile* best = Rows.BestMatchingProfile(*FProfiles);
      for (int i = 0; i < FProfiles->Count(); ++i)
        if (FProfiles->Items(i) == best) chosen = i;
    }
    if (chosen < 0 && FProfiles->Count() > 0) chosen = 0;
    ComboBoxProfiles->setCurrentIndex(chosen);
    refreshing_ = false;
  }
  ActivateChosenProfile();
  Rows.RestoreSelection();
  RefreshList();
}

void TFormSymbolEditor::ActivateChosenProfile() {
  FActiveProfile = ProfileAt(ComboBoxProfiles->currentIndex());
  ActionFixed->setChecked(FActiveProfile && FActiveProfile->Fixed);
  if (FProfiles) Rows.Build(FActiveProfile, *FProfiles);
}

void TFormSymbolEditor::ChooseProfile(int index) {
  refreshing_ = true;
  ComboBoxProfiles->setCurrentIndex(index);
  refreshing_ = false;
  ActivateChosenProfile();
  RefreshList();
}

void TFormSymbolEditor::RefreshList() {
  refreshing_ = true;
  ListView->clear();
  for (const TSEListEntry& row : Rows.Rows()) {
    const TAttrEx& shown = *row.Shown();
    auto* item = new QTreeWidgetItem(ListView, {QString(), AttrExText(shown.Tag),
                                                GetLabelText(AttrExText(shown.Prompt), false), AttrExText(shown.Value)});
    item->setIcon(0, statusImages_[std::size_t(row.Status)]);
    item->setData(0, Qt::UserRole, row.Status);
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
  int selected = 0;
  bool profileOnlySelected = false;
  for (const TSEListEntry& row : Rows.Rows()) {
    selected += row.Selected ? 1 : 0;
    profileOnlySelected = profileOnlySelected || (row.Selected && row.Status == seProfileOnly);
  }
  const bool locked = Locked();
  for (QAction* a : {ActionDrag, ActionInsOverall, ActionInsSequence}) a->setEnabled(profileOnlySelected);
  for (QAction* a : {ActionUp, ActionDown, ActionModify}) a->setEnabled(selected > 0);
  ActionNew->setEnabled(!locked);
  ActionDuplicate->setEnabled(!locked && selected == 1);
  ActionDelete->setEnabled(!locked && selected > 0);
  ActionDuplicateProf->setEnabled(FActiveProfile);
  for (QAction* a : {ActionModifyProf, ActionDeleteProf, ActionSave}) a->setEnabled(FActiveProfile && !locked);
  ActionFixed->setVisible(DebugEnabled());
}

void TFormSymbolEditor::showEvent(QShowEvent* event) {
  TQnDlgForm::showEvent(event);
  if (!Rows.Rows().empty() && ListView->selectedItems().isEmpty()) ListView->topLevelItem(0)->setSelected(true);
  RegWriteBool(PartkitKey, QStringLiteral("NeedUpdateLibrary"), true);
}

PAttrEx TFormSymbolEditor::CompileAttrForInsert(bool getAllAttr) { return Rows.CompileAttrForInsert(getAllAttr); }
PAttrEx TFormSymbolEditor::CompileAttrForUpdate() { return Rows.CompileAttrForUpdate(); }

void TFormSymbolEditor::SaveProfile(TAttrProfile* profile, const QString& prevSection) {
  // A profile file that cannot be written is reported here, the edit in memory stays.
  try {
    if (FProfiles) FProfiles->Save(profile, prevSection);
  } catch (const win::EIniFileError& error) {
    AppMessageBox(error.message(), win::MB_OK | win::MB_ICONERROR, Handle());
  }
}

void TFormSymbolEditor::MoveRows(bool up) {
  TakeSelection();
  if (up ? Rows.MoveUp() : Rows.MoveDown()) SaveProfile(FActiveProfile);
  RefreshList();
}

bool TFormSymbolEditor::RunAttributeDialog(PAttrEx shown, bool locked, PAttrEx target) {
  std::unique_ptr<TFormAttributeEditor> dialog(NewForm<TFormAttributeEditor>(this));
  dialog->Init(&Rows.LocalAttrs(), FActiveProfile);
  dialog->Load(shown, locked);
  if (qn::ExecModal(*dialog) != QDialog::Accepted) return false;
  dialog->Save(target);
  return true;
}

void TFormSymbolEditor::AddDefinitionLike(PAttrEx shown, bool locked) {
  PAttrEx item = NewAttrEx();
  if (!RunAttributeDialog(shown, locked, item)) {
    FreeAttrEx(item);
    return;
  }
  Rows.AddProfileItem(*FActiveProfile, item);
  SaveProfile(FActiveProfile);
  RefreshList();
}

void TFormSymbolEditor::NewAttribute() {
  if (!FActiveProfile) return;
  TakeSelection();
  AddDefinitionLike(nullptr, false);
}

void TFormSymbolEditor::DuplicateAttribute() {
  TakeSelection();
  const auto& rows = Rows.Rows();
  const auto selected = [](const TSEListEntry& r) { return r.Selected; };
  if (!FActiveProfile || std::count_if(rows.begin(), rows.end(), selected) != 1) return;
  const auto row = std::find_if(rows.begin(), rows.end(), selected);
  const PAttrEx source = row->ProfileItem ? row->ProfileItem : row->LocalItem;
  source->Next = nullptr;  // loaded alone
  AddDefinitionLike(source, Locked());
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
  if (!RunAttributeDialog(records.front(), anyProfileItem && Locked(), records.front())) return;
  // A changed tag is found, and deleted, under its new name.
  if (FActiveProfile) FActiveProfile->Refile();
  Rows.RefileLocalAttrs();
  SaveProfile(FActiveProfile);
  HandOff(3);
}

void TFormSymbolEditor::DeleteAttributes() {
  TakeSelection();
  if (Rows.DeleteSelected(FActiveProfile)) SaveProfile(FActiveProfile);
  RefreshList();
}

void TFormSymbolEditor::NewProfile(bool duplicate) {
  if (!FProfiles || (duplicate && !FActiveProfile)) return;
  std::unique_ptr<TFormProfileEditor> dialog(NewForm<TFormProfileEditor>(this));
  dialog->Init(FProfiles.get(), nullptr);
  if (qn::ExecModal(*dialog) != QDialog::Accepted) return;
  auto profile = std::make_unique<TAttrProfile>();
  profile->Name = dialog->EditName->text().trimmed();
  profile->Desc = dialog->EditDesc->text().trimmed();
  if (duplicate)
    for (int i = 0; i < FActiveProfile->Count(); ++i) profile->Add(CopyAttrEx(*FActiveProfile->Items(i)));
  TAttrProfile* added = profile.get();
  FProfiles->Add(std::move(profile));
  SaveProfile(added);
  refreshing_ = true;
  ComboBoxProfiles->addItem(added->Name, QVariant::fromValue(reinterpret_cast<quintptr>(added)));
  refreshing_ = false;
  ChooseProfile(ComboBoxProfiles->count() - 1);
}

void TFormSymbolEditor::ModifyProfile() {
  if (!FActiveProfile || Locked()) return;
  std::unique_ptr<TFormProfileEditor> dialog(NewForm<TFormProfileEditor>(this));
  dialog->Init(FProfiles.get(), FActiveProfile);
  if (qn::ExecModal(*dialog) != QDialog::Accepted) return;
  const QString previous = FActiveProfile->Name;
  FActiveProfile->Name = dialog->EditName->text().trimmed();
  FActiveProfile->Desc = dialog->EditDesc->text().trimmed();
  SaveProfile(FActiveProfile, previous);
  ComboBoxProfiles->setItemText(ComboBoxProfiles->currentIndex(), FActiveProfile->Name);
}

void TFormSymbolEditor::DeleteProfile() {
  if (!FActiveProfile || Locked() || !Confirmed("Cancellare il profilo corrente?", Handle())) return;
  try {
    FProfiles->Delete(FActiveProfile);
  } catch (const win::EIniFileError& error) {
    AppMessageBox(error.message(), win::MB_OK | win::MB_ICONERROR, Handle());
    return;
  }
  // The rows pointed into the profile just freed: they are rebuilt before anything reads them.
  FActiveProfile = nullptr;
  refreshing_ = true;
  ComboBoxProfiles->removeItem(ComboBoxProfiles->currentIndex());
  refreshing_ = false;
  ChooseProfile(ComboBoxProfiles->count() > 0 ? 0 : -1);
}

void TFormSymbolEditor::StoreProfile() {
  if (!FActiveProfile || Locked() ||
      !Confirmed("Con questa operazione si intendono salvare tutti gli attributi presenti nella lista nel profilo "
                 "corrente. Procedere?",
                 Handle()))
    return;
  const bool withPins =
      !Rows.AnyPinRow() ||
      Confirmed("Nella lista sono presenti degli attributi di tipo terminale (pin). Memorizzare anche i pin nel profilo?",
                Handle());
  Rows.StoreInProfile(*FActiveProfile, *FProfiles, withPins);
  FActiveProfile->Fixed = ActionFixed->isChecked();
  SaveProfile(FActiveProfile);
  RefreshList();
}

void TFormSymbolEditor::ShowDragCursor(Qt::CursorShape shape) {
  if (shape == Qt::ArrowCursor) {
    if (dragCursorShown_) QApplication::restoreOverrideCursor();
    dragCursorShown_ = false;
  } else if (dragCursorShown_) {
    QApplication::changeOverrideCursor(shape);
  } else {
    QApplication::setOverrideCursor(shape);
    dragCursorShown_ = true;
  }
}

void TFormSymbolEditor::DragRows(int kind, QWidget* widgetAtXY, const QPoint& point) {
  const win::HWND under = win::WindowFromPoint(ListView->viewport()->mapToGlobal(point));
  const bool overDocument = under && (under == FDocHWND || under == win::GetAncestor(FDocHWND, win::GA_ROOT));
  if (kind == 0) {
    const bool overList = widgetAtXY && (widgetAtXY == ListView || ListView->isAncestorOf(widgetAtXY));
    if (!ActionDrag->isEnabled())
      ShowDragCursor(Qt::ArrowCursor);
    else
      ShowDragCursor(overList || overDocument ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
    return;
  }
  ShowDragCursor(Qt::ArrowCursor);
  if (overDocument && ActionDrag->isEnabled()) ActionDrag->trigger();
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
    DragLocalize(AttrExText(row.LocalItem->Drawing), AttrExText(row.LocalItem->Handle), QString());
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
