// The table setup dialog.
#include "components/tables/form_setup_tabella.h"

#include "common/forms/accelerators.h"
#include "common/forms/radio_group.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_owner.h"
#include "common/trees/text_list.h"
#include "components/common/general_routines.h"
#include "components/tables/table_options_dialogs.h"
#include "controls/acad_color_combo_box.h"
#include "controls/cedit.h"
#include "controls/columns_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// The decimal separator is fixed to a point, whatever the regional settings.
TCEdit* NumberEdit(QWidget* parent, const QString& format) {
  auto* edit = new TCEdit(parent);
  edit->SetDisplayFormat(format);
  edit->SetDecSeparator(QLatin1Char('.'));
  return edit;
}

// The button gets no action here: the constructor connects it to the result code of its pick.
QToolButton* PickButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(QStringLiteral("..."));
  button->setToolTip(ResourceText("Seleziona da disegno"));
  return button;
}

// The form layout gets the box as its field, so a row label belongs to the box and not to the edit
// inside it.
QWidget* WithButton(QWidget* parent, QWidget* edit, QToolButton* button) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit, 1);
  row->addWidget(button);
  return box;
}

}  // namespace

// Builds the controls, then connects them. The lists with fixed items are filled before any
// handler exists, so filling them does not reach logic_. The values of a table arrive later,
// through Setup.
TFormSetupTabella::TFormSetupTabella(QWidget* owner) : TQnDlgForm(owner) {
  // Profile tool bar.
  auto* profileBar = new QToolBar(this);
  ComboBoxProfili = new QComboBox(profileBar);
  ComboBoxProfili->setMinimumWidth(ScaleValue(220));
  profileBar->addWidget(ComboBoxProfili);
  ActionSave = profileBar->addAction(ResourceText("Salva impostazioni correnti"));
  ActionDelete = profileBar->addAction(ResourceText("Elimina profilo corrente"));
  ActionReset = profileBar->addAction(ResourceText("Ripristina titoli colonne"));
  for (QAction* action : {ActionSave, ActionDelete, ActionReset}) action->setToolTip(action->text());
  ToolBarFogli = new QToolBar(this);
  QAction* nuovo = ToolBarFogli->addAction(ResourceText("Nuovo foglio"));
  QAction* meno = ToolBarFogli->addAction(ResourceText("Foglio indietro"));
  QAction* piu = ToolBarFogli->addAction(ResourceText("Foglio avanti"));
  // Shown again only by Setup, for a record whose ReadOnly is 2.
  ToolBarFogli->hide();

  // "Testo".
  auto* groupText = new QGroupBox(ResourceText("Testo"), this);
  auto* textForm = new QFormLayout(groupText);
  ComboBoxStyles = new QComboBox(groupText);
  CEditTextHeight = NumberEdit(groupText, QStringLiteral("0.##"));
  // This button serves the text height: its click closes the dialog with srPickTextHeight.
  SpeedButtonLarghezzaColonne = PickButton(groupText);
  textForm->addRow(ResourceText("&Stile:"), ComboBoxStyles);
  textForm->addRow(ResourceText("&Altezza:"), WithButton(groupText, CEditTextHeight, SpeedButtonLarghezzaColonne));

  // "Righe".
  auto* groupRows = new QGroupBox(ResourceText("Righe"), this);
  auto* rowsForm = new QFormLayout(groupRows);
  CEditRows = NumberEdit(groupRows, QStringLiteral("0"));
  CheckBoxRowsAuto = new QCheckBox(ResourceText("&Auto"), groupRows);
  auto* rowsBox = new QWidget(groupRows);
  auto* rowsLine = new QHBoxLayout(rowsBox);
  rowsLine->setContentsMargins(0, 0, 0, 0);
  rowsLine->addWidget(CEditRows, 1);
  rowsLine->addWidget(CheckBoxRowsAuto);
  CEditDist = NumberEdit(groupRows, QStringLiteral("0.##"));
  SpeedButtonAltRighe = PickButton(groupRows);
  ComboBoxCols = new QComboBox(groupRows);
  // The position in the list is the number of columns, with "-" as 0, so the index goes to
  // SetNrColumns as it is. Items must not be reordered or inserted.
  ComboBoxCols->addItems({QStringLiteral("-"), "1", "2", "3", "4", "5", "6", "7", "8"});
  // In a three-part number format the sections serve positive, negative and zero values: 2.5 shows
  // as 2.5, while 0 and -1 show as <Auto>.
  CEditColOffset = NumberEdit(groupRows, QStringLiteral("0.##;<Auto>;<Auto>"));
  SpeedButtonColOffset = PickButton(groupRows);
  rowsForm->addRow(ResourceText("&Righe per colonna:"), rowsBox);
  rowsForm->addRow(ResourceText("&Altezza riga:"), WithButton(groupRows, CEditDist, SpeedButtonAltRighe));
  rowsForm->addRow(ResourceText("&Colonne per foglio:"), ComboBoxCols);
  rowsForm->addRow(ResourceText("Distanza tra colonne:"), WithButton(groupRows, CEditColOffset, SpeedButtonColOffset));

  // "Colori".
  auto* groupColors = new QGroupBox(ResourceText("Colori"), this);
  auto* colorsForm = new QFormLayout(groupColors);
  AcadColorComboBoxTable = new TAcadColorComboBox(groupColors);
  AcadColorComboBoxTitle = new TAcadColorComboBox(groupColors);
  AcadColorComboBoxText = new TAcadColorComboBox(groupColors);
  colorsForm->addRow(ResourceText("&Tabella:"), AcadColorComboBoxTable);
  colorsForm->addRow(ResourceText("T&itoli:"), AcadColorComboBoxTitle);
  colorsForm->addRow(ResourceText("T&esti:"), AcadColorComboBoxText);

  // "Tabella".
  auto* groupTable = new QGroupBox(ResourceText("Tabella"), this);
  auto* tableGrid = new QGridLayout(groupTable);
  CheckBoxTitle = new QCheckBox(ResourceText("&Riporta titolo"), groupTable);
  EditTitle = new QLineEdit(groupTable);
  EditTitle->setMaxLength(200);
  CheckBoxTitleCentered = new QCheckBox(ResourceText("Centrato"), groupTable);
  CheckBoxMinWidth = new QCheckBox(ResourceText("Imposta larghezza minima"), groupTable);
  CEditMinWidth = NumberEdit(groupTable, QStringLiteral("0.##"));
  SpeedButtonMinWidth = PickButton(groupTable);
  ComboBoxAlign = new QComboBox(groupTable);
  // The index is the stored alignment: 0 left, 1 centre, 2 right.
  ComboBoxAlign->addItems({ResourceText("Sinistra"), ResourceText("Centro"), ResourceText("Destra")});
  LabelLayer = new QLabel(ResourceText("&Layer:"), groupTable);
  ComboBoxLayer = new QComboBox(groupTable);
  // Editable, because the record may name a layer that is not in the list; ReadPending takes the
  // text and not the index.
  ComboBoxLayer->setEditable(true);
  // The label sits in a grid layout, which sets no buddy by itself, and without one the & shortcut
  // would not reach the box.
  LabelLayer->setBuddy(ComboBoxLayer);
  CheckBoxOnlyCVPort = new QCheckBox(ResourceText("Attivo solo su finestra corrente"), groupTable);
  tableGrid->addWidget(CheckBoxTitle, 0, 0);
  tableGrid->addWidget(EditTitle, 0, 1);
  tableGrid->addWidget(CheckBoxTitleCentered, 0, 2);
  tableGrid->addWidget(CheckBoxMinWidth, 1, 0);
  tableGrid->addWidget(WithButton(groupTable, CEditMinWidth, SpeedButtonMinWidth), 1, 1);
  auto* labelAlign = new QLabel(ResourceText("&Allineamento:"), groupTable);
  labelAlign->setBuddy(ComboBoxAlign);
  tableGrid->addWidget(labelAlign, 2, 0);
  tableGrid->addWidget(ComboBoxAlign, 2, 1);
  tableGrid->addWidget(LabelLayer, 3, 0);
  tableGrid->addWidget(ComboBoxLayer, 3, 1);
  tableGrid->addWidget(CheckBoxOnlyCVPort, 3, 2);

  // "Punto di inserimento".
  auto* groupPos = new QGroupBox(ResourceText("Punto di inserimento"), this);
  auto* posForm = new QFormLayout(groupPos);
  CheckBoxAutoPos = new QCheckBox(ResourceText("Specifica sullo schermo"), groupPos);
  CEditPosX = NumberEdit(groupPos, QStringLiteral("0.##"));
  CEditPosY = NumberEdit(groupPos, QStringLiteral("0.##"));
  SpeedButtonPosizione = PickButton(groupPos);
  posForm->addRow(CheckBoxAutoPos, SpeedButtonPosizione);
  posForm->addRow(ResourceText("&X:"), CEditPosX);
  posForm->addRow(ResourceText("&Y:"), CEditPosY);

  RadioGroupChar = new TRadioGroup(this);
  RadioGroupChar->setTitle(ResourceText("Carattere"));
  RadioGroupChar->SetItems({ResourceText("&Normale"), ResourceText("Tutto &maiuscolo"), ResourceText("Tutto m&inuscolo")});
  RadioGroupSelection = new TRadioGroup(this);
  RadioGroupSelection->setTitle(ResourceText("Selezione"));
  CheckBoxFilter = new QCheckBox(ResourceText("&Filtra dati"), this);
  ButtonOpzioni = new QPushButton(ResourceText("&Opzioni"), this);
  ButtonExport = new QToolButton(this);
  ButtonExport->setText(ResourceText("Esporta"));
  ButtonExport->setPopupMode(QToolButton::MenuButtonPopup);
  auto* exportMenu = new QMenu(ButtonExport);
  MenuExportCsv = exportMenu->addAction(ResourceText("Esporta su file di testo (csv)..."));
  MenuExportXls = exportMenu->addAction(ResourceText("Esporta su Excel/Foglio di calcolo"));
  ButtonExport->setMenu(exportMenu);
  FrmColEdit = new TFrameColumnsEdit(this);
  // The frame keeps a pointer to the list inside logic_ and does not own it. FillControls must
  // rebuild the wrappers before it calls Init on the frame.
  FrmColEdit->SourceList = &logic_.WrapList();
  FrmColEdit->FieldTitle = QStringLiteral("Title");
  FrmColEdit->FieldCustomTitle = QStringLiteral("CustomTitle");
  FrmColEdit->FieldIndex = QStringLiteral("Index");
  FrmColEdit->FieldSize = QStringLiteral("Size");
  FrmColEdit->FieldSizeAbs = true;
  FrmColEdit->SetSortable(true);
  FrmColEdit->Prompt = ResourceText("Etichetta colonna");
  FrmColEdit->PromptSize = ResourceText("L.min.");
  FrmColEdit->setMinimumHeight(ScaleValue(220));
  auto* buttonOk = new QPushButton(ResourceText("OK"), this);
  auto* buttonCancel = new QPushButton(ResourceText("Annulla"), this);
  buttonOk->setDefault(true);

  // The empty first entry lets the user choose no layer name.
  ComboBoxLayer->addItem(QString());
  ComboBoxLayer->addItems(LoadLayerNames());

  auto* left = new QVBoxLayout;
  left->addWidget(groupText);
  left->addWidget(groupRows);
  left->addWidget(groupColors);
  auto* right = new QVBoxLayout;
  right->addWidget(groupTable);
  right->addWidget(groupPos);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioGroupChar);
  radios->addWidget(RadioGroupSelection);
  right->addLayout(radios);
  right->addWidget(CheckBoxFilter);
  auto* groups = new QHBoxLayout;
  groups->addLayout(left);
  groups->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonOpzioni);
  buttons->addWidget(ButtonExport);
  buttons->addStretch();
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(profileBar);
  layout->addWidget(ToolBarFogli);
  layout->addLayout(groups);
  layout->addWidget(FrmColEdit, 1);
  layout->addLayout(buttons);

  // Live values.
  CEditRows->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetRows(e->Value()); };
  connect(CheckBoxRowsAuto, &QCheckBox::toggled, this, [this, rowsForm, rowsBox](bool on) {
    if (!settingsData_) logic_.SetRowsAuto(on);
    // Enabling stays outside the guard, since it must follow the box also when FillControls
    // changes it.
    CEditRows->setEnabled(!on);
    ComboBoxCols->setEnabled(!on);
    // The labels belong to the fields that were added to the form, so the lookup uses rowsBox and
    // not CEditRows. The cast gives both elements of the list one type.
    for (QWidget* field : {rowsBox, static_cast<QWidget*>(ComboBoxCols)})
      if (QWidget* label = rowsForm->labelForField(field)) label->setEnabled(!on);
  });
  connect(ComboBoxCols, &QComboBox::currentIndexChanged, this, [this](int i) { if (!settingsData_) logic_.SetNrColumns(i); });
  connect(ComboBoxAlign, &QComboBox::currentIndexChanged, this, [this](int i) { if (!settingsData_) logic_.SetAlignment(i); });
  // toggled comes from the button switched off as well as from the one switched on, so the handler
  // reads the index of the group and not the state of a button.
  for (QRadioButton* radio : RadioGroupChar->findChildren<QRadioButton*>())
    connect(radio, &QRadioButton::toggled, this, [this] { if (!settingsData_) logic_.SetCharCase(RadioGroupChar->ItemIndex()); });
  CEditDist->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetRowHeight(e->Value()); };
  CEditColOffset->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetColOffset(e->Value()); };
  CEditMinWidth->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetMinWidth(e->Value()); };
  connect(CheckBoxMinWidth, &QCheckBox::toggled, this, [this](bool on) {
    if (!settingsData_) logic_.SetEnableMinWidth(on);
    CEditMinWidth->setEnabled(on);
    SpeedButtonMinWidth->setEnabled(on);
  });
  CEditPosX->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetPosX(e->Value()); };
  CEditPosY->OnChange = [this](TCEdit* e) { if (!settingsData_) logic_.SetPosY(e->Value()); };
  // A tick means that the point is given on the screen, so the two coordinates are disabled.
  connect(CheckBoxAutoPos, &QCheckBox::toggled, this, [this](bool on) {
    if (!settingsData_) logic_.SetAutoPosChecked(on);
    CEditPosX->setEnabled(!on);
    CEditPosY->setEnabled(!on);
  });
  connect(CheckBoxTitle, &QCheckBox::clicked, this, [this] { TitleClick(); });
  connect(CheckBoxTitleCentered, &QCheckBox::clicked, this, [this] { TitleClick(); });
  connect(ComboBoxStyles, &QComboBox::currentIndexChanged, this, [this] { StyleStep(); });
  CEditTextHeight->OnChange = [this](TCEdit* e) {
    // Changes made before the dialog is visible are not taken as edits by the user.
    if (!settingsData_ && isVisible()) {
      logic_.SetTextHeight(e->Value(), e->isEnabled());
      // The row height is shown again because setting the text height may have changed it in the
      // record.
      CEditDist->SetValue(logic_.Options().lf_dist);
    }
  };
  connect(CheckBoxOnlyCVPort, &QCheckBox::toggled, this, [this](bool on) {
    // With CVPort above 1 the tick makes the layer text a prefix, and the label says so.
    LabelLayer->setText(on && logic_.Options().CVPort > 1 ? ResourceText("&Layer (prefisso):") : ResourceText("&Layer:"));
  });
  // activated fires only for a choice by the user, so FillProfiles can refill the list without
  // applying a profile.
  connect(ComboBoxProfili, &QComboBox::activated, this, [this](int item) { ProfileChanged(item); });

  // Ends.
  connect(buttonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(buttonCancel, &QPushButton::clicked, this, [this] { done(srCancel); });
  connect(MenuExportCsv, &QAction::triggered, this, [this] { ExportCsvClick(); });
  connect(MenuExportXls, &QAction::triggered, this, [this] { ExportXlsClick(); });
  // The face of the button opens the same menu as its arrow; no export format is taken by default.
  connect(ButtonExport, &QToolButton::clicked, this, [this] { ButtonExport->showMenu(); });
  connect(ButtonOpzioni, &QPushButton::clicked, this, [this] { OptionsClick(); });
  connect(ActionSave, &QAction::triggered, this, [this] { SaveProfileClick(); });
  connect(ActionDelete, &QAction::triggered, this, [this] { DeleteProfileClick(); });
  connect(ActionReset, &QAction::triggered, this, [this] { ResetClick(); });
  // The dialog does no picking itself. Each button closes it with a code of its own that tells the
  // caller what was asked for.
  const std::pair<QToolButton*, int> picks[] = {{SpeedButtonLarghezzaColonne, srPickTextHeight},
                                                {SpeedButtonAltRighe, srPickRowHeight},
                                                {SpeedButtonPosizione, srPickPosition},
                                                {SpeedButtonMinWidth, srPickMinWidth},
                                                {SpeedButtonColOffset, srPickColOffset}};
  // The result is copied under a new name because a structured binding could not be captured
  // directly before C++20.
  for (const auto& [button, result] : picks) connect(button, &QToolButton::clicked, this, [this, r = result] { CloseWith(r); });
  connect(meno, &QAction::triggered, this, [this] { CloseWith(srSheetBack); });
  connect(piu, &QAction::triggered, this, [this] { CloseWith(srSheetForward); });
  connect(nuovo, &QAction::triggered, this, [this] { CloseWith(srSheetNew); });
  AssignAccelerators(this, nullptr, false);
}

// Escape and the window's close button end up here, so every way of cancelling returns srCancel
// and not the default code of QDialog.
void TFormSetupTabella::reject() { done(srCancel); }

TFormSetupTabella::~TFormSetupTabella() = default;

// Binds the dialog to a record; false when logic_ refuses it, before any control is touched. A
// light call leaves the title, the profiles, the style list, the row and column settings and the
// column frame as they are and refreshes the rest.
bool TFormSetupTabella::Setup(RTableOptions* options, bool light) {
  if (!logic_.Setup(options, light)) return false;
  if (!light) {
    setWindowTitle(FieldText(options->TableTitle));
    FillProfiles();
    // ReadOnly 1 locks the choice, the saving and the resetting of profiles. ActionDelete is not
    // set here, as FillProfiles ties it to the selected profile.
    const bool fixed = options->ReadOnly == 1;
    ActionSave->setEnabled(!fixed);
    ComboBoxProfili->setEnabled(!fixed);
    ActionReset->setEnabled(!fixed);
    // ReadOnly 2 replaces the column editor with the sheet tool bar. The hidden frame also matters
    // later: the confirming handlers skip its Save.
    if (options->ReadOnly == 2) {
      FrmColEdit->hide();
      ToolBarFogli->show();
    }
  }
  FillControls(!light);
  // Comes after FillControls, which initialises the frame; without columns there is nothing to
  // edit in it.
  if (!options->Columns) FrmColEdit->hide();
  FillSelection();
  const int kind = options->TableId;
  ButtonOpzioni->setVisible(kind == 4 || kind == 5 || kind == 7 || kind == 16 || kind == 20 || kind == 31 ||
                            kind == 32 || kind == 36);
  ButtonExport->setVisible(options->ExportEnabled && !options->OnlySetup);
  return true;
}

void TFormSetupTabella::FillProfiles() {
  ComboBoxProfili->clear();
  ComboBoxProfili->addItems(logic_.ProfileItems());
  ComboBoxProfili->setCurrentIndex(logic_.SelectedProfile());
  // The list may have an entry with no profile behind it; Profile() is then null and there is
  // nothing to delete.
  ActionDelete->setEnabled(logic_.Profile() != nullptr);
}

// Offers the source of the data. The position of a choice is the number kept in lf_view, so the
// optional fourth item must stay last.
void TFormSetupTabella::FillSelection() {
  const RTableOptions& o = logic_.Options();
  settingsData_ = true;
  if (o.SelectionEnabled) {
    QStringList items{ResourceText("Tutto il disegno corrente"), ResourceText("Visualizzazione corrente"), ResourceText("Selezione manuale")};
    if (o.SelectSchEnabled) items << ResourceText("Tutti i disegni dello schema");
    // The buttons exist only once the items are set, so they are connected here and not in the
    // constructor.
    RadioGroupSelection->SetItems(items);
    for (QRadioButton* radio : RadioGroupSelection->findChildren<QRadioButton*>())
      connect(radio, &QRadioButton::toggled, this, [this] { if (!settingsData_) logic_.SetSelection(RadioGroupSelection->ItemIndex()); }, Qt::UniqueConnection);
    // A view that is not offered falls back to the first choice: lf_view 3 without
    // SelectSchEnabled meets a list of 3 items, fails 3 < 3 and shows item 0.
    RadioGroupSelection->SetItemIndex(o.lf_view >= 0 && o.lf_view < items.size() ? o.lf_view : 0);
    RadioGroupSelection->show();
  } else {
    // ButtonOkClick reads this hidden state as "no selection offered".
    RadioGroupSelection->hide();
  }
  settingsData_ = false;
}

// Copies the record into the controls; `full` adds the style list, the row and column settings,
// the character case, the alignment and the column frame.
void TFormSetupTabella::FillControls(bool full) {
  RTableOptions& o = logic_.Options();
  settingsData_ = true;
  if (full) {
    // The handler of this list calls StyleStep without testing settingsData_. Unblocked, clear()
    // and addItems() would select passing styles in logic_ before the right one is set.
    ComboBoxStyles->blockSignals(true);
    ComboBoxStyles->clear();
    ComboBoxStyles->addItems(logic_.StyleNames());
    ComboBoxStyles->setCurrentIndex(logic_.StyleIndexOfRecord());
    ComboBoxStyles->blockSignals(false);
    CEditRows->SetValue(o.RowPerColumn);
    CheckBoxRowsAuto->setEnabled(o.IsMultif != 0);
    // Automatic rows count only when IsMultif is set; otherwise the box is shown unticked whatever
    // RowsAuto holds.
    CheckBoxRowsAuto->setChecked(o.IsMultif != 0 && o.RowsAuto != 0);
    // An index outside the list shows "-": with 9 items, 8 is the highest accepted value and 12
    // gives 0. The two lines below guard their indexes in the same way.
    ComboBoxCols->setCurrentIndex(o.NrColumns >= 0 && o.NrColumns < ComboBoxCols->count() ? o.NrColumns : 0);
    RadioGroupChar->SetItemIndex(o.lf_corpo >= 0 && o.lf_corpo < 3 ? o.lf_corpo : 0);
    ComboBoxAlign->setCurrentIndex(o.Alignment >= 0 && o.Alignment < 3 ? o.Alignment : 0);
    // Must come before Init of the frame, which works on this list.
    logic_.RebuildWrappers();
    // Any ReadOnly value but 0 leaves the frame without a field for custom titles.
    FrmColEdit->FieldCustomTitle = o.ReadOnly == 0 ? QStringLiteral("CustomTitle") : QString();
    FrmColEdit->Init(o.ReadOnly != 0);
  }
  CheckBoxMinWidth->setChecked(o.EnableMinWidth > 0);
  // Set directly because toggled does not fire when the box already had this state.
  CEditMinWidth->setEnabled(o.EnableMinWidth > 0);
  SpeedButtonMinWidth->setEnabled(o.EnableMinWidth > 0);
  CEditMinWidth->SetValue(o.MinWidth);
  // Decides whether the text height is free, so it must run before the next line tests that. It
  // relies on the style selected above.
  if (full) StyleStep();
  // With a fixed-height style the edit shows the height of the style and must keep it. In a light
  // fill, this line is what brings in a new height.
  if (CEditTextHeight->isEnabled()) CEditTextHeight->SetValue(o.lf_altez);
  // The sense is inverted: AutoPos 0 ticks the box and any other value frees the coordinates.
  CheckBoxAutoPos->setChecked(o.AutoPos == 0);
  CEditPosX->setEnabled(o.AutoPos != 0);
  CEditPosY->setEnabled(o.AutoPos != 0);
  CEditPosX->SetValue(o.PosX);
  CEditPosY->SetValue(o.PosY);
  logic_.FillPending();
  AcadColorComboBoxTable->SetColorSelect(o.TableColor);
  AcadColorComboBoxTitle->SetColorSelect(o.TitleColor);
  AcadColorComboBoxText->SetColorSelect(o.FontColor);
  CheckBoxFilter->setChecked(o.FilterActive != 0);
  CEditDist->SetValue(o.lf_dist);
  // WithNewTitle holds two boxes in one number: 0 no title, 2 a centred title, any other value a
  // title that is not centred.
  CheckBoxTitle->setChecked(o.WithNewTitle != 0);
  CheckBoxTitleCentered->setChecked(o.WithNewTitle == 2);
  EditTitle->setText(FieldText(o.TableTitle));
  CEditColOffset->SetValue(o.ColOffset);
  // Runs after the title box has its state, because the enabling is worked out from it.
  TitleStep();
  // The layer can be chosen only for a table that is neither IsMultif nor Auto; the viewport
  // option also needs CVPort above 1, the same condition as for the prefix label.
  const bool layerFree = !o.IsMultif && !o.Auto;
  EnableControls(layerFree, {LabelLayer, ComboBoxLayer}, true);
  CheckBoxOnlyCVPort->setEnabled(layerFree && o.CVPort > 1);
  // Sets the text and not an index, so that a layer missing from the list is shown as well.
  ComboBoxLayer->setEditText(FieldText(o.SettingsLayer));
  CheckBoxOnlyCVPort->setChecked(o.OnlyCVPort != 0);
  settingsData_ = false;
}

void TFormSetupTabella::StyleStep() {
  // A result above 0 is a height fixed by the style. With 2.5 the edit shows 2.5 and is disabled;
  // with 0 and lf_altez 3 it shows 3 and can be edited.
  const double fixed = logic_.SelectStyle(ComboBoxStyles->currentIndex());
  // The previous state is kept because FillControls calls this with the flag already raised.
  // Lowering it here would let the rest of that fill be taken as edits.
  const bool filling = settingsData_;
  settingsData_ = true;
  CEditTextHeight->setEnabled(fixed <= 0);
  const double height = logic_.Options().lf_altez;  // the record is packed: copied, never bound
  CEditTextHeight->SetValue(fixed > 0 ? fixed : height);
  settingsData_ = filling;
}

void TFormSetupTabella::TitleStep() {
  EditTitle->setEnabled(CheckBoxTitle->isChecked() && logic_.Options().ReadOnly != 2);
  // Takes its state from the title edit, so both conditions above apply to it too.
  CheckBoxTitleCentered->setEnabled(EditTitle->isEnabled());
}

void TFormSetupTabella::TitleClick() {
  if (settingsData_) return;
  logic_.SetTitleChecks(CheckBoxTitle->isChecked(), CheckBoxTitleCentered->isChecked());
  TitleStep();
}

// Collects the values that no handler passes on while they are edited, such as colours, title
// text, filter and layer. It must run before ApplyControls and SaveProfile, which work from
// logic_.
void TFormSetupTabella::ReadPending() {
  TSetupTabella::TPending& p = logic_.Pending;
  p.tableColor = AcadColorComboBoxTable->ColorSelect();
  p.titleColor = AcadColorComboBoxTitle->ColorSelect();
  p.fontColor = AcadColorComboBoxText->ColorSelect();
  p.titleChecked = CheckBoxTitle->isChecked();
  p.title = EditTitle->text();
  p.filter = CheckBoxFilter->isChecked();
  p.layer = ComboBoxLayer->currentText();
  p.onlyCVPort = CheckBoxOnlyCVPort->isChecked();
}

// Leaves without the column check or the confirmation. What the handlers passed on during editing
// is already in logic_.
void TFormSetupTabella::CloseWith(int result) { done(result); }

// Either check can refuse, and the dialog then stays open with nothing applied. After that the
// order matters: the pending values are read, applied to the record and only then confirmed.
void TFormSetupTabella::ButtonOkClick() {
  if (!logic_.AutoSetupCheck(!RadioGroupSelection->isHidden(), RadioGroupSelection->ItemIndex())) return;
  // A hidden frame counts as saved, since it has no edits to lose. isHidden tells an explicit
  // hide() from a dialog that is merely not on the screen yet.
  if (!logic_.ColumnCheck([this] { return FrmColEdit->isHidden() || FrmColEdit->Save(); })) return;
  ReadPending();
  logic_.ApplyControls();
  // The argument tells the endings apart: 0 for plain OK, 1 for the text file, 2 for the
  // spreadsheet.
  logic_.Confirm(0);
  done(srOk);
}

void TFormSetupTabella::ExportCsvClick() {
  if (!logic_.ColumnCheck([this] { return FrmColEdit->isHidden() || FrmColEdit->Save(); })) return;
  ReadPending();
  logic_.ApplyControls();
  // Without a file name the dialog stays open and nothing is confirmed, though the controls have
  // already been applied to the record.
  if (!logic_.ChooseCsvFile(static_cast<win::HWND>(winId()))) return;
  logic_.Confirm(1);
  done(srOk);
}

void TFormSetupTabella::ExportXlsClick() {
  if (!logic_.ColumnCheck([this] { return FrmColEdit->isHidden() || FrmColEdit->Save(); })) return;
  ReadPending();
  logic_.ApplyControls();
  // No file is asked for here, so nothing can stop the export after the column check.
  logic_.Confirm(2);
  done(srOk);
}

void TFormSetupTabella::ProfileChanged(int item) {
  logic_.SelectProfile(item);
  ActionDelete->setEnabled(logic_.Profile() != nullptr);
  // An entry with no profile behind it leaves the controls as they are. A real one needs the full
  // fill, because it may change styles, rows and columns too.
  if (logic_.Profile()) FillControls(true);
}

void TFormSetupTabella::SaveProfileClick() {
  // Column edits stay in the frame until Save, so they are fetched first; otherwise the profile
  // would be stored without them.
  if (!FrmColEdit->isHidden()) FrmColEdit->Save();
  ReadPending();
  if (!logic_.SaveProfile()) return;
  // Rebuilds the list so that it shows the stored profile and the selection logic_ now holds. When
  // the saving did not take place, the list stays as it is.
  FillProfiles();
}

void TFormSetupTabella::DeleteProfileClick() {
  if (!logic_.DeleteProfile()) return;
  // Only the list and the delete action are refreshed; the values on the screen outlive the
  // deleted profile.
  FillProfiles();
}

void TFormSetupTabella::ResetClick() {
  if (!logic_.ResetColumns()) return;
  // The full fill is needed because a light one does not rebuild the column frame, where the reset
  // titles appear.
  FillControls(true);
}

void TFormSetupTabella::OptionsClick() { ShowTableOptions(static_cast<win::HWND>(winId()), logic_.Options(), logic_.RegKey()); }

}  // namespace qn::partkit
