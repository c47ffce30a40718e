/*
 * Builds two dialogs in code and moves macro data between their widgets and the library. The
 * caller runs Load before the form is shown, since showEvent lays the form out by what Load found,
 * and calls Save after OK. Group edits work on FMainMacro, the form's own macro, while FDataList
 * holds plain pointers to its members and decides their order. Commands that reorder, add or
 * remove members pass through Renumber, which rewrites the positions and has ShowMembers rebuild
 * the list; the other commands call ShowMembers directly. The member dialog fills a separate
 * TMacroData, so cancelling it leaves the group as it was.
 */
#include "components/macros/macro_edit_simple_form.h"

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/text/text_routines.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_edit_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::macrolib {

namespace {

// Stands in a field whose value differs between the loaded macros. Load writes it and Save
// compares against it to leave that field of a macro alone, so both must use exactly this string.
const QString kVarie = QStringLiteral("<Varie>");
constexpr int kFieldChars = 64;

QString Text(const char* builtIn) { return ResourceText(builtIn); }

QFrame* Bevel(QWidget* owner) {
  auto* bevel = new QFrame(owner);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  return bevel;
}

QComboBox* EditableCombo(QWidget* owner) {
  auto* box = new QComboBox(owner);
  box->setEditable(true);
  // Text typed and confirmed with Enter is not added to the drop-down list; the form reads it from
  // the edit text instead.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(kFieldChars);
  return box;
}

// A member's variant changes its key in the macro's list: it moves to a fresh item.
TMacroData* RenameMember(TMacro& group, TMacroData* member, const QString& variant) {
  // With an unchanged variant the same pointer comes back and the list is not touched.
  if (member->NOM_VAR == variant) return member;
  TMacroData* moved = group.AddData(mdtGroupMember, variant);
  moved->Assign(*member);
  // Set after Assign, which would otherwise leave the old variant name in the new item.
  moved->NOM_VAR = variant;
  // From here on the old pointer is no longer a member of the group. The caller has to put the
  // returned pointer in its place wherever the old one was kept, as ActionModifyExecute does in
  // FDataList.
  group.RemoveData(mdtGroupMember, member);
  return moved;
}

}  // namespace

// Widgets and actions get the form as parent, so Qt deletes them and the raw pointers in the class
// own nothing.
TFormMacroEditSimple::TFormMacroEditSimple(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(Text("Libreria macroblocchi"));
  FMDb = std::make_unique<TMacroDatabase>();
  FMainMacro = std::make_unique<TMacro>();
  // The default can be replaced by the caller before "Aggiungi macroblocco" is used; an empty
  // factory makes that command do nothing.
  PickerFactory = NewLibraryMacroPicker;

  auto* form = new QFormLayout;
  EditNOM_MAC = new QLineEdit(this);
  EditDES_MAC = new QLineEdit(this);
  for (QLineEdit* edit : {EditNOM_MAC, EditDES_MAC}) edit->setMaxLength(kFieldChars);
  ComboBoxNOM_CAT = EditableCombo(this);
  ComboBoxSUB_CAT = EditableCombo(this);
  LabelNOM_MAC = new QLabel(Text("&Nome:"), this);
  LabelSUB_CAT = new QLabel(Text("&Sotto-categoria:"), this);
  auto* labelDes = new QLabel(Text("&Descrizione:"), this);
  auto* labelCat = new QLabel(Text("&Categoria:"), this);
  LabelNOM_MAC->setBuddy(EditNOM_MAC);
  labelDes->setBuddy(EditDES_MAC);
  labelCat->setBuddy(ComboBoxNOM_CAT);
  LabelSUB_CAT->setBuddy(ComboBoxSUB_CAT);
  form->addRow(LabelNOM_MAC, EditNOM_MAC);
  form->addRow(labelDes, EditDES_MAC);
  form->addRow(labelCat, ComboBoxNOM_CAT);
  form->addRow(LabelSUB_CAT, ComboBoxSUB_CAT);
  for (QComboBox* box : {ComboBoxNOM_CAT, ComboBoxSUB_CAT}) box->installEventFilter(this);
  // This signal fires for text set from code as well as for typing, so filling the category in
  // Load also runs CategoryChange.
  connect(ComboBoxNOM_CAT, &QComboBox::editTextChanged, this, [this] { CategoryChange(); });

  BevelGroup = Bevel(this);
  LabelGroup = new QLabel(Text("Lista dei macroblocchi del gruppo"), this);
  const auto action = [this](const char* caption) {
    auto* a = new QAction(Text(caption), this);
    a->setToolTip(StripCaption(a->text(), true));
    return a;
  };
  ActionAppend = action("&Aggiungi macroblocco");
  ActionRemove = action("&Rimuovi macroblocco");
  ActionModify = action("&Modifica...");
  ActionPlus = action("&Aumenta");
  ActionMinus = action("&Diminuisci");
  ActionUp = action("&Muovi su");
  ActionDown = action("M&uovi giu");
  ActionMaster = action("Imposta come macroblocco &MASTER");
  connect(ActionAppend, &QAction::triggered, this, [this] { ActionAppendExecute(); });
  connect(ActionRemove, &QAction::triggered, this, [this] { ActionRemoveExecute(); });
  connect(ActionModify, &QAction::triggered, this, [this] { ActionModifyExecute(); });
  connect(ActionPlus, &QAction::triggered, this, [this] { ChangeRepetitions(1); });
  connect(ActionMinus, &QAction::triggered, this, [this] { ChangeRepetitions(-1); });
  connect(ActionUp, &QAction::triggered, this, [this] { MoveMember(-1); });
  connect(ActionDown, &QAction::triggered, this, [this] { MoveMember(1); });
  connect(ActionMaster, &QAction::triggered, this, [this] { ActionMasterExecute(); });
  ToolBar = new QToolBar(this);
  ToolBar->addActions({ActionAppend, ActionRemove, ActionModify});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionPlus, ActionMinus});
  ToolBar->addSeparator();
  ToolBar->addActions({ActionUp, ActionDown});

  ListView = new QTreeWidget(this);
  ListView->setRootIsDecorated(false);
  ListView->setHeaderLabels({Text("Pos."), Text("Macroblocco"), Text("Variante"), Text("N°")});
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  // Without this policy the list would not emit customContextMenuRequested, and the menu is the
  // one place that offers ActionMaster.
  ListView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // Going through the action rather than calling ActionModifyExecute keeps its enabled state in
  // force: trigger() does nothing while it is disabled.
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ActionModify->trigger(); });
  connect(ListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(ActionMaster);
    menu.addSeparator();
    menu.addActions({ActionAppend, ActionRemove, ActionModify});
    // A scroll area reports the position in viewport coordinates, so it is the viewport that maps
    // it to the screen; mapping from the list itself would be off by the header and frame.
    menu.exec(ListView->viewport()->mapToGlobal(at));
  });

  BevelBottom = Bevel(this);
  ButtonOK = new QPushButton(Text("OK"), this);
  ButtonCancel = new QPushButton(Text("Annulla"), this);
  ButtonHelp = new QPushButton(Text("&?"), this);
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(76); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonHelp);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(BevelGroup);
  layout->addWidget(LabelGroup);
  layout->addWidget(ToolBar);
  layout->addWidget(ListView, 1);
  layout->addWidget(BevelBottom);
  layout->addLayout(buttons);
  resize(ScaleByScreenPpi(480), ScaleByScreenPpi(420));
  // The list is still empty, so every command that needs a selected member starts disabled;
  // ActionAppend stays available.
  UpdateActions();
}

// Defined here because the header only forward-declares TMacroDatabase, and the unique_ptr needs
// the complete type to delete it.
TFormMacroEditSimple::~TFormMacroEditSimple() = default;

void TFormMacroEditSimple::Load(const TMacro& AMacro, bool IsACopy) {
  // Once a field shows the marker it stays there, because later values differ from the marker too.
  // Descriptions "A", "A", "B", "A" give "A", "A", "<Varie>", "<Varie>".
  const auto shared = [](QLineEdit* edit, const QString& value) {
    if (edit->text() != value) edit->setText(kVarie);
  };
  // A name already in the field is the sign that an earlier call has loaded a macro.
  if (!EditNOM_MAC->text().isEmpty()) {
    EditNOM_MAC->setText(kVarie);
    shared(EditDES_MAC, AMacro.DES_MAC);
    shared(ComboBoxNOM_CAT->lineEdit(), AMacro.NOM_CAT);
    shared(ComboBoxSUB_CAT->lineEdit(), AMacro.SUB_CAT);
    // Several macros are never edited as a group, even if the first one was a group; Save then
    // leaves FMainMacro out and changes only the header fields of each macro.
    FIsAMacroGroup = false;
  } else {
    EditNOM_MAC->setText(AMacro.NOM_MAC);
    EditDES_MAC->setText(AMacro.DES_MAC);
    // The category goes in before the sub-category, because changing it runs CategoryChange, which
    // resets the sub-category box.
    ComboBoxNOM_CAT->setEditText(AMacro.NOM_CAT);
    ComboBoxSUB_CAT->setEditText(AMacro.SUB_CAT);
    FIsAMacroGroup = AMacro.TIP_MAC == 1;
    FMainMacro->Assign(AMacro);
    FDataList.clear();
    if (FIsAMacroGroup) {
      // Without an ID the copy cannot be taken for its source, so ButtonOKClick rejects the
      // source's name like that of any other macro.
      if (IsACopy) FMainMacro->CID_MAC.clear();
      for (const auto& [key, member] : FMainMacro->CompileIndexedDataList(mdtGroupMember)) FDataList.push_back(member);
      // Positions are rewritten as 1..n whatever numbers the members came with.
      Renumber();
    }
  }
  ButtonHelp->setVisible(FIsAMacroGroup);
}

// The returned vector is a copy, but its pointers lead to the form's own members and last only as
// long as those do.
std::vector<TMacroData*> TFormMacroEditSimple::Members() const { return FDataList; }

void TFormMacroEditSimple::showEvent(QShowEvent* event) {
  // Done once, on the first show, for anything but a group. Disabling the name also has an effect
  // later: ButtonOKClick skips its name checks and Save leaves NOM_MAC alone.
  if (!FIsAMacroGroup && !FShrunk) {
    FShrunk = true;
    for (QWidget* w : std::initializer_list<QWidget*>{BevelGroup, LabelGroup, ToolBar, ListView}) w->hide();
    EditNOM_MAC->setEnabled(false);
    LabelNOM_MAC->setEnabled(false);
    adjustSize();
    // Keeps the width and takes away the height that the hidden list had needed.
    resize(width(), minimumSizeHint().height());
  }
  // Brings the sub-category box into line with the category even when no text change has triggered
  // it, as with an empty category.
  CategoryChange();
  TQnDlgForm::showEvent(event);
}

void TFormMacroEditSimple::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  // "Pos." and "N°" a tenth of the width each, the macro and its variant the rest.
  const int width = ListView->viewport()->width();
  // A viewport of 500 gives 50, 200, 200 and 50. Integer division rounds down, so the columns
  // together never exceed the viewport: 333 gives 33, 133, 133 and 33, which is 332.
  for (int column = 0; column < 4; ++column)
    ListView->setColumnWidth(column, width * (column == 0 || column == 3 ? 10 : 40) / 100);
}

bool TFormMacroEditSimple::eventFilter(QObject* watched, QEvent* event) {
  // The library is asked for categories only when the user presses the mouse on a box, not when
  // the form opens. The event is passed on afterwards, so the box still reacts to the click.
  if (event->type() == QEvent::MouseButtonPress)
    partkit::FillCategoryBoxOnce(watched, ComboBoxNOM_CAT, ComboBoxSUB_CAT, FMDb->Db039, FCategoriesFilled,
                                 FSubCategoriesFilled);
  return TQnDlgForm::eventFilter(watched, event);
}

void TFormMacroEditSimple::CategoryChange() {
  const QString category = ComboBoxNOM_CAT->currentText().trimmed();
  // A sub-category needs one definite category, so an empty text and the "<Varie>" marker both
  // count as none.
  partkit::ResetSubCategoryBox(LabelSUB_CAT, ComboBoxSUB_CAT, !category.isEmpty() && category != kVarie,
                               FSubCategoriesFilled);
}

void TFormMacroEditSimple::Renumber(TMacroData* inserted, const TMacroData* before) {
  if (inserted) {
    // A null `before` matches no entry, so find returns end() and the insert appends. With A and B
    // in the list and B selected, a new member N gives A, N, B at positions 1, 2, 3.
    const auto at = std::find(FDataList.begin(), FDataList.end(), before);
    FDataList.insert(at, inserted);
  }
  for (size_t i = 0; i < FDataList.size(); ++i) FDataList[i]->IND_VAR = int(i) + 1;
  ShowMembers();
}

void TFormMacroEditSimple::ShowMembers() {
  // Read before clear() removes the items that hold the selection. The pointer may belong to a
  // member just removed or replaced, so it is only compared here and must not be dereferenced.
  const TMacroData* selected = SelectedMember();
  // Keeps clear() and setSelected() from running UpdateActions on a half-built list; the call at
  // the end does it once instead.
  const QSignalBlocker block(ListView);
  ListView->clear();
  for (TMacroData* member : FDataList) {
    auto* item = new QTreeWidgetItem(ListView, {QString::number(member->IND_VAR), member->NOM_SUB, member->NOM_VAR,
                                                QString::number(member->NUM_SUB)});
    // The item carries the member's address, which SelectedMember and SelectMember rely on. After
    // a member is removed or replaced the list must be rebuilt before anyone uses the stored
    // address.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(member)));
    item->setIcon(0, style()->standardIcon(member->MAS_TER ? QStyle::SP_DialogApplyButton : QStyle::SP_FileIcon));
    if (member != selected) continue;
    item->setSelected(true);
    ListView->setCurrentItem(item);
  }
  UpdateActions();
}

TMacroData* TFormMacroEditSimple::SelectedMember() const {
  const QList<QTreeWidgetItem*> items = ListView->selectedItems();
  return items.isEmpty() ? nullptr : static_cast<TMacroData*>(items.first()->data(0, Qt::UserRole).value<void*>());
}

// Compares addresses only. A null or unknown member matches no item and leaves the list without a
// selection, which disables the member commands.
void TFormMacroEditSimple::SelectMember(const TMacroData* member) {
  ListView->clearSelection();
  for (int i = 0; i < ListView->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = ListView->topLevelItem(i); item->data(0, Qt::UserRole).value<void*>() == member) {
      item->setSelected(true);
      ListView->setCurrentItem(item);
    }
  UpdateActions();
}

void TFormMacroEditSimple::UpdateActions() {
  const bool selected = SelectedMember() != nullptr;
  for (QAction* a : {ActionRemove, ActionModify, ActionPlus, ActionMinus, ActionUp, ActionDown, ActionMaster})
    a->setEnabled(selected);
}

void TFormMacroEditSimple::ActionAppendExecute() {
  TMacroLibraryFilter filter;
  filter.Reset();
  filter.TIP_MAC = 0;
  std::unique_ptr<TMacroPicker> picker = PickerFactory ? PickerFactory(this, filter, false) : nullptr;
  TMacroPick pick;
  // A missing picker, a cancelled choice and a choice without a macro ID all end here, before
  // anything is added to the group.
  if (!picker || !picker->Pick(pick) || pick.MacroID.isEmpty()) return;
  TMacroData* member = FMainMacro->AddData(mdtGroupMember, pick.VariantName);
  member->CID_SUB = pick.MacroID;
  member->NOM_SUB = pick.MacroName;
  member->PRF_SUB = pick.ProfileID;
  member->NUM_SUB = 1;
  // The selected member is looked up before Renumber rebuilds the list, so the new one lands just
  // above it, or at the end when nothing is selected.
  Renumber(member, SelectedMember());
  SelectMember(member);
}

void TFormMacroEditSimple::ActionRemoveExecute() {
  TMacroData* member = SelectedMember();
  if (!member) return;
  const auto at = std::find(FDataList.begin(), FDataList.end(), member);
  const size_t index = size_t(at - FDataList.begin());
  FDataList.erase(at);
  // The pointer leaves FDataList first and the macro second, so FDataList never holds a member the
  // group has dropped.
  FMainMacro->RemoveData(mdtGroupMember, member);
  Renumber();
  // The rebuild finds no item for the removed member, so the selection moves to the one above.
  // Removing C from A, B, C selects B; removing A selects B, the new first.
  if (!FDataList.empty()) SelectMember(FDataList[index == 0 ? 0 : index - 1]);
}

void TFormMacroEditSimple::ActionModifyExecute() {
  TMacroData* member = SelectedMember();
  if (!member) return;
  TFormMacroGroupItem dialog(this);
  dialog.Load(*FMDb, *member);
  if (qn::ExecModal(dialog) != QDialog::Accepted) return;
  TMacroData edited;
  // The dialog's Save writes only variant, profile, repetitions and master flag, so the copy has
  // to bring the other fields along.
  edited.Assign(*member);
  dialog.Save(edited);
  TMacroData* kept = RenameMember(*FMainMacro, member, edited.NOM_VAR);
  kept->Assign(edited);
  // A changed variant yields a new object; it takes the old pointer's slot, so the member keeps
  // its place in the order. With an unchanged variant this replaces the pointer by itself.
  std::replace(FDataList.begin(), FDataList.end(), member, kept);
  // At most one member may be master, so a member that comes back as master takes the flag from
  // the others.
  if (kept->MAS_TER)
    for (TMacroData* other : FDataList)
      if (other != kept) other->MAS_TER = 0;
  ShowMembers();
  // After a variant change the list still held the old address, so ShowMembers could not restore
  // the selection by itself.
  SelectMember(kept);
}

void TFormMacroEditSimple::ActionMasterExecute() {
  TMacroData* member = SelectedMember();
  if (!member) return;
  // Read before the loop clears every flag, this one included. The command is a toggle: on the
  // current master it leaves the group with none.
  const bool becomes = !member->MAS_TER;
  for (TMacroData* other : FDataList) other->MAS_TER = 0;
  member->MAS_TER = becomes ? 1 : 0;
  ShowMembers();
}

void TFormMacroEditSimple::ChangeRepetitions(int delta) {
  TMacroData* member = SelectedMember();
  if (!member) return;
  // Never drops below one repetition: 3 with -1 becomes 2, and 1 with -1 stays 1.
  member->NUM_SUB = std::max(1, member->NUM_SUB + delta);
  ShowMembers();
}

void TFormMacroEditSimple::MoveMember(int delta) {
  TMacroData* member = SelectedMember();
  if (!member) return;
  const auto at = std::find(FDataList.begin(), FDataList.end(), member);
  const long index = long(at - FDataList.begin()) + delta;
  // The first member cannot move up nor the last one down; an index of -1 or of the list's size
  // leaves the order unchanged.
  if (index < 0 || index >= long(FDataList.size())) return;
  std::iter_swap(at, FDataList.begin() + index);
  // The swap changes only FDataList; Renumber carries the new order into IND_VAR. The selection
  // follows the moved member because it is tracked by address, not by row.
  Renumber();
}

void TFormMacroEditSimple::ButtonOKClick() {
  // The name is checked only where it can be edited. A failed check returns without accept(), so
  // the dialog stays open with the focus on the name.
  if (EditNOM_MAC->isEnabled()) {
    const QString name = EditNOM_MAC->text().trimmed();
    if (name.isEmpty()) {
      AppMessageBox(Text("Assegnare un nome non vuoto."), win::MB_OK | win::MB_ICONWARNING, HandleOfWidget(this));
      EditNOM_MAC->setFocus();
      return;
    }
    TMacro found;
    // Finding the macro under its own ID is no conflict, so a group can keep its name. With an
    // empty ID, as for a copy, any macro found under that name blocks OK.
    if (FMDb->LoadByName(name, FIsAMacroGroup ? 1 : 0, &found, false) &&
        (FMainMacro->CID_MAC.isEmpty() || found.CID_MAC != FMainMacro->CID_MAC)) {
      AppMessageBox(Text("Nome già presente in libreria. Assegnare un nuovo nome."), win::MB_OK | win::MB_ICONWARNING,
                    HandleOfWidget(this));
      EditNOM_MAC->setFocus();
      return;
    }
  }
  accept();
}

bool TFormMacroEditSimple::Save(TMacro& AMacro, bool SaveInDb) {
  // Comes first so that the fields below, read from the widgets, overwrite the values held in
  // FMainMacro. Without a group, AMacro keeps its own content apart from those fields.
  if (FIsAMacroGroup) AMacro.Assign(*FMainMacro);
  const QString name = EditNOM_MAC->text().trimmed();
  if (EditNOM_MAC->isEnabled() && !name.isEmpty() && name != kVarie) AMacro.NOM_MAC = name;
  // Only the marker protects the macro's value; an emptied field is written as empty. With
  // "<Varie>" as description and "Porte" typed as category, every macro saved keeps its own
  // description and gets "Porte".
  if (const QString description = EditDES_MAC->text().trimmed(); description != kVarie) AMacro.DES_MAC = description;
  if (const QString category = ComboBoxNOM_CAT->currentText().trimmed(); category != kVarie) AMacro.NOM_CAT = category;
  // A disabled box has no say, so the macro then keeps the sub-category it had.
  if (const QString sub = ComboBoxSUB_CAT->currentText().trimmed(); ComboBoxSUB_CAT->isEnabled() && sub != kVarie)
    AMacro.SUB_CAT = sub;
  // Without SaveInDb the database is not touched and the result is true.
  return !SaveInDb || FMDb->Save(&AMacro);
}

TFormMacroGroupItem::TFormMacroGroupItem(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(Text("Gruppo di macroblocchi"));
  ComboBoxVariant = new QComboBox(this);
  ComboBoxProfile = new QComboBox(this);
  LabelProfile = new QLabel(Text("&Configurazione:"), this);
  LabelProfile->setBuddy(ComboBoxProfile);
  auto* labelVariant = new QLabel(Text("&Variante:"), this);
  labelVariant->setBuddy(ComboBoxVariant);
  auto* labelRepetitions = new QLabel(Text("&Ripetizioni:"), this);
  SpinRepetitions = new QSpinBox(this);
  SpinRepetitions->setRange(1, 999);
  labelRepetitions->setBuddy(SpinRepetitions);
  CheckBoxMaster = new QCheckBox(Text("Imposta come macroblocco &MASTER"), this);
  ButtonOK = new QPushButton(Text("OK"), this);
  ButtonCancel = new QPushButton(Text("Annulla"), this);
  ButtonOK->setDefault(true);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  auto* form = new QFormLayout;
  form->addRow(labelVariant, ComboBoxVariant);
  form->addRow(LabelProfile, ComboBoxProfile);
  form->addRow(labelRepetitions, SpinRepetitions);
  form->addRow(CheckBoxMaster);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Bevel(this));
  layout->addLayout(buttons);
}

void TFormMacroGroupItem::Load(TMacroDatabase& AMacroDb, const TMacroData& AMacroData) {
  ComboBoxVariant->clear();
  ComboBoxProfile->clear();
  // FProfileIDs runs parallel to the entries of ComboBoxProfile, and Save uses the box's index to
  // look up the ID. The two must be cleared and filled together.
  FProfileIDs.clear();
  TMacro macro;
  int lastDefault = -1;
  // If the macro cannot be loaded, both lists stay empty and the profile box ends up disabled.
  if (AMacroDb.LoadByID(AMacroData.CID_SUB, &macro, true)) {
    ComboBoxVariant->addItems(macro.CompileIndexedStrings(mdtVariant));
    for (const auto& [key, profile] : macro.CompileIndexedDataList(mdtProfile)) {
      // The size before the append is the index this profile is about to get. If several profiles
      // carry the flag, the last one wins.
      if (profile->MAS_TER != 0) lastDefault = int(FProfileIDs.size());
      ComboBoxProfile->addItem(profile->DES_VAR.isEmpty() ? profile->NOM_VAR : profile->DES_VAR);
      FProfileIDs << profile->NOM_VAR;
    }
  }
  // Matches the whole name with exact case. If the member's variant is not in the list, the first
  // one is preselected, and OK then stores that one.
  const int variant = ComboBoxVariant->findText(AMacroData.NOM_VAR, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  ComboBoxVariant->setCurrentIndex(variant >= 0 ? variant : (ComboBoxVariant->count() > 0 ? 0 : -1));
  const bool profiles = !FProfileIDs.isEmpty();
  LabelProfile->setEnabled(profiles);
  ComboBoxProfile->setEnabled(profiles);
  if (profiles) {
    const int byId = int(FProfileIDs.indexOf(AMacroData.PRF_SUB));
    // The member's own profile comes first, then the flagged default, then the first entry. With
    // P1, P2, P3 and P2 flagged, a member with P3 gets index 2 and one with an unknown ID gets
    // index 1.
    ComboBoxProfile->setCurrentIndex(byId >= 0 ? byId : (lastDefault >= 0 ? lastDefault : 0));
  }
  // A stored count below 1 is shown as 1, the lowest value the spin box takes.
  SpinRepetitions->setValue(std::max(1, AMacroData.NUM_SUB));
  CheckBoxMaster->setChecked(AMacroData.MAS_TER != 0);
}

void TFormMacroGroupItem::Save(TMacroData& AMacroData) const {
  AMacroData.NOM_VAR = ComboBoxVariant->currentText();
  AMacroData.NUM_SUB = std::max(1, SpinRepetitions->value());
  AMacroData.MAS_TER = CheckBoxMaster->isChecked() ? 1 : 0;
  const int profile = ComboBoxProfile->currentIndex();
  // The ID is stored, not the caption, which may be the profile's description. With no profile to
  // choose from, the member's profile ID is emptied.
  AMacroData.PRF_SUB = ComboBoxProfile->isEnabled() && profile >= 0 ? FProfileIDs[profile] : QString();
}

}  // namespace qn::macrolib
