// The bulk attribute-editing dialog and its export.
#include "components/tables/attr_utils_form.h"

#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"  // FieldText, SetFieldText
#include "components/entry/export_startup.h"
#include "controls/acad_color_combo_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

constexpr int kTextChars = PARTKIT_TRAD_TEXT_CHARS;
const int kScopeResults[] = {arApplyCurrent, arApplyManual, arApplyType, arApplyTag, arApplyAll};

TFormAttrUtils* keptForm = nullptr;  // the one dialog of the module, between calls

QDoubleSpinBox* NumberEdit(QWidget* parent) {
  auto* edit = new QDoubleSpinBox(parent);
  edit->setRange(-1e9, 1e9);
  edit->setDecimals(4);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  return edit;
}

QComboBox* List(QWidget* parent, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->addItems(items);
  return combo;
}

// An index the list refuses leaves it without a selection.
void SelectIndex(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

void FillFromChain(QComboBox* combo, TAttr* chain) {
  combo->clear();
  for (const TAttr* node = chain; node; node = node->Next) combo->addItem(AttrValue(*node));
}

}  // namespace

TFormAttrUtils::TFormAttrUtils(QWidget* owner) : TQnDlgForm(owner) {
  NoteSelList = {"Selezione del blocco di acquisizione attributi", "Selezione manuale dei blocchi",
                 "Selezione di tutti i blocchi dello stesso tipo", "Selezione di tutti i blocchi con la stessa sigla",
                 "Selezione di tutti i blocchi"};
  setWindowTitle(QStringLiteral("Utilità attributi"));
  BuildDesign();
  designedHeight_ = sizeHint().height();
  setFixedWidth(sizeHint().width());
  setMinimumHeight(designedHeight_);
  resize(width(), RegReadInt(kAttrUtilsKey, QStringLiteral("FormHeight"), designedHeight_, true));
  SetScope(0);
  UpdateFlags();
}

TFormAttrUtils::~TFormAttrUtils() {
  SaveSettings();
  if (keptForm == this) keptForm = nullptr;
}

void TFormAttrUtils::BuildDesign() {
  listTags_ = new QTreeWidget(this);
  listTags_->setHeaderLabels({"Etichetta", "Messaggio"});
  listTags_->setColumnWidth(0, 100);
  listTags_->setColumnWidth(1, 320);
  listTags_->setRootIsDecorated(false);
  listTags_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(listTags_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("&Seleziona tutto")), &QAction::triggered, this, [this] { CheckAllTags(true); });
    connect(menu.addAction(QStringLiteral("Cance&lla la selezione")), &QAction::triggered, this,
            [this] { CheckAllTags(false); });
    connect(menu.addAction(QStringLiteral("Seleziona da &disegno")), &QAction::triggered, this,
            [this] { Finish(arPickBlock); });
    menu.exec(listTags_->viewport()->mapToGlobal(at));
  });
  connect(listTags_, &QTreeWidget::itemChanged, this, [this] { UpdateFlags(); });

  groupSettings_ = new QGroupBox(QStringLiteral("Impostazioni"), this);
  auto* settings = new QGridLayout(groupSettings_);
  int row = 0;
  auto addRow = [&](QGridLayout* grid, QCheckBox* box, QWidget* a, QWidget* b = nullptr) {
    grid->addWidget(box, row, 0);
    grid->addWidget(a, row, 1, 1, b ? 1 : 2);
    if (b) grid->addWidget(b, row, 2);
    connect(box, &QCheckBox::toggled, this, [this] { UpdateFlags(); });
    ++row;
  };
  checkVisible_ = new QCheckBox(QStringLiteral("&Visibilità"), this);
  comboVisible_ = List(this, {"Invisibile", "Visibile"});
  addRow(settings, checkVisible_, comboVisible_);
  checkColor_ = new QCheckBox(QStringLiteral("C&olore"), this);
  comboColor_ = new TAcadColorComboBox(this);
  // "Altri colori..." is the CAD's own colour choice: the host shows it.
  comboColor_->OnSelectColor = [this](TAcadColorComboBox*, int&) { Finish(arPickColor); };
  addRow(settings, checkColor_, comboColor_);
  checkStyle_ = new QCheckBox(QStringLiteral("S&tile"), this);
  comboStyle_ = new QComboBox(this);
  addRow(settings, checkStyle_, comboStyle_);
  checkHeight_ = new QCheckBox(QStringLiteral("&Altezza"), this);
  editHeight_ = NumberEdit(this);
  addRow(settings, checkHeight_, editHeight_);
  checkWFactor_ = new QCheckBox(QStringLiteral("&Fattore di larghezza"), this);
  editWFactor_ = NumberEdit(this);
  addRow(settings, checkWFactor_, editWFactor_);
  checkJMode_ = new QCheckBox(QStringLiteral("&Giustificazione"), this);
  comboHMode_ = List(this, {"Sinistra", "Centro", "Destra", "Allineato", "Mezzo", "Adatta"});
  comboVMode_ = List(this, {"Base", "Basso", "Mezzo", "Alto"});
  addRow(settings, checkJMode_, comboHMode_, comboVMode_);
  checkThickness_ = new QCheckBox(QStringLiteral("S&pessore"), this);
  editThickness_ = NumberEdit(this);
  addRow(settings, checkThickness_, editThickness_);
  checkOblique_ = new QCheckBox(QStringLiteral("&Inclinazione"), this);
  editOblique_ = NumberEdit(this);
  addRow(settings, checkOblique_, editOblique_);
  checkLayer_ = new QCheckBox(QStringLiteral("&Layer"), this);
  comboLayer_ = new QComboBox(this);
  comboLayer_->setEditable(true);
  addRow(settings, checkLayer_, comboLayer_);

  groupPosition_ = new QGroupBox(QStringLiteral("Posizione"), this);
  auto* position = new QGridLayout(groupPosition_);
  row = 0;
  checkManage_ = new QCheckBox(QStringLiteral("Disponi gli attributi senza &sovrapposizioni"), this);
  position->addWidget(checkManage_, row++, 0, 1, 4);
  connect(checkManage_, &QCheckBox::toggled, this, [this] { UpdateFlags(); });
  checkSlide_ = new QCheckBox(QStringLiteral("&Traslazione (X, Y)"), this);
  comboSlide_ = List(this, {"Assoluta", "Relativa"});
  editSlideX_ = NumberEdit(this);
  editSlideY_ = NumberEdit(this);
  buttonPickSlide_ = new QToolButton(this);
  buttonPickSlide_->setToolTip(QStringLiteral("Seleziona da disegno"));
  buttonPickSlide_->setText(QStringLiteral("..."));
  position->addWidget(checkSlide_, row, 0);
  position->addWidget(comboSlide_, row, 1);
  position->addWidget(editSlideX_, row, 2);
  position->addWidget(editSlideY_, row, 3);
  position->addWidget(buttonPickSlide_, row++, 4);
  connect(checkSlide_, &QCheckBox::toggled, this, [this] { UpdateFlags(); });
  checkRotation_ = new QCheckBox(QStringLiteral("&Rotazione"), this);
  comboRotation_ = List(this, {"Assoluta", "Relativa"});
  editRotation_ = NumberEdit(this);
  buttonPickRotation_ = new QToolButton(this);
  buttonPickRotation_->setToolTip(QStringLiteral("Seleziona da disegno"));
  buttonPickRotation_->setText(QStringLiteral("..."));
  position->addWidget(checkRotation_, row, 0);
  position->addWidget(comboRotation_, row, 1);
  position->addWidget(editRotation_, row, 2);
  position->addWidget(buttonPickRotation_, row++, 4);
  connect(checkRotation_, &QCheckBox::toggled, this, [this] { UpdateFlags(); });
  connect(buttonPickSlide_, &QToolButton::clicked, this, [this] {
    checkSlide_->setChecked(true);
    Finish(arPickSlide);
  });
  connect(buttonPickRotation_, &QToolButton::clicked, this, [this] {
    checkRotation_->setChecked(true);
    Finish(arPickRotation);
  });

  groupEdit_ = new QGroupBox(QStringLiteral("Editazione"), this);
  auto* edit = new QGridLayout(groupEdit_);
  row = 0;
  checkSearch_ = new QCheckBox(QStringLiteral("Tr&ova:"), this);
  editSearch_ = new QLineEdit(this);
  buttonSearch_ = new QPushButton(QStringLiteral("Avvia ricerca nel disegno"), this);
  edit->addWidget(checkSearch_, row, 0);
  edit->addWidget(editSearch_, row, 1);
  edit->addWidget(buttonSearch_, row++, 2);
  auto* labelReplace = new QLabel(QStringLiteral("Sostit&uisci con:"), this);
  editReplace_ = new QLineEdit(this);
  labelReplace->setBuddy(editReplace_);
  edit->addWidget(labelReplace, row, 0);
  edit->addWidget(editReplace_, row++, 1, 1, 2);
  checkKeySens_ = new QCheckBox(QStringLiteral("&Maiuscole/minuscole"), this);
  checkExact_ = new QCheckBox(QStringLiteral("Attri&buto intero"), this);
  edit->addWidget(checkKeySens_, row, 1);
  edit->addWidget(checkExact_, row++, 2);
  checkEmpty_ = new QCheckBox(QStringLiteral("S&vuota contenuto"), this);
  checkSwap_ = new QCheckBox(QStringLiteral("S&cambia attributi"), this);
  edit->addWidget(checkEmpty_, row, 0);
  edit->addWidget(checkSwap_, row++, 1);
  // Searching and emptying exclude each other.
  connect(checkSearch_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) checkEmpty_->setChecked(false);
    UpdateFlags();
  });
  connect(checkEmpty_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) checkSearch_->setChecked(false);
    UpdateFlags();
  });
  for (QCheckBox* box : {checkKeySens_, checkExact_, checkSwap_})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateFlags(); });
  connect(editSearch_, &QLineEdit::textChanged, this, [this] { UpdateFlags(); });
  connect(buttonSearch_, &QPushButton::clicked, this, [this] {
    if (AttrUtilsVar) AttrUtilsVar->OnlySearchEnabled = 1;
    Finish(kScopeResults[Scope()]);
  });

  groupScope_ = new QGroupBox(this);
  auto* scope = new QHBoxLayout(groupScope_);
  scopeButtons_ = new QButtonGroup(this);
  const QStringList scopeNames = {"Corr&ente", "Ma&nuale", "Ti&po", "Si&gla", "T&utto il disegno"};
  for (int i = 0; i < scopeNames.size(); ++i) {
    auto* button = new QRadioButton(scopeNames[i], this);
    scopeButtons_->addButton(button, i);
    scope->addWidget(button);
  }
  connect(scopeButtons_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) groupScope_->setTitle(QStringLiteral("Tipo di selezione") + " - " + NoteSelList.value(id));
  });

  checkSaveSettings_ = new QCheckBox(QStringLiteral("Memorizza impostazioni"), this);
  buttonApply_ = new QPushButton(QStringLiteral("Applica"), this);
  buttonClose_ = new QPushButton(QStringLiteral("Chiudi"), this);
  buttonReset_ = new QPushButton(QStringLiteral("&Reset"), this);
  buttonPickBlock_ = new QPushButton(QStringLiteral("Seleziona da &disegno"), this);
  buttonSheetBack_ = new QPushButton(QStringLiteral("Foglio indietro"), this);
  buttonSheetForward_ = new QPushButton(QStringLiteral("Foglio avanti"), this);
  connect(buttonApply_, &QPushButton::clicked, this, [this] { Finish(kScopeResults[Scope()]); });
  connect(buttonClose_, &QPushButton::clicked, this, [this] { done(arClose); });
  connect(buttonReset_, &QPushButton::clicked, this, [this] { Reset(); });
  connect(buttonPickBlock_, &QPushButton::clicked, this, [this] { Finish(arPickBlock); });
  connect(buttonSheetBack_, &QPushButton::clicked, this, [this] { Finish(arSheetBack); });
  connect(buttonSheetForward_, &QPushButton::clicked, this, [this] { Finish(arSheetForward); });
  buttonApply_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{buttonPickBlock_, buttonSheetBack_, buttonSheetForward_, buttonReset_})
    buttons->addWidget(w);
  buttons->addStretch();
  buttons->addWidget(checkSaveSettings_);
  buttons->addWidget(buttonApply_);
  buttons->addWidget(buttonClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listTags_, 1);
  layout->addWidget(groupSettings_);
  layout->addWidget(groupPosition_);
  layout->addWidget(groupEdit_);
  layout->addWidget(groupScope_);
  layout->addLayout(buttons);
}

int TFormAttrUtils::Scope() const { return std::max(0, scopeButtons_->checkedId()); }

void TFormAttrUtils::SetScope(int scope) {
  if (QAbstractButton* button = scopeButtons_->button(scope >= 0 && scope < 5 ? scope : 0)) button->setChecked(true);
}

int TFormAttrUtils::CheckedTagCount() const {
  int count = 0;
  for (int i = 0; i < listTags_->topLevelItemCount(); ++i)
    if (listTags_->topLevelItem(i)->checkState(0) == Qt::Checked) ++count;
  return count;
}

void TFormAttrUtils::CheckAllTags(bool checked) {
  for (int i = 0; i < listTags_->topLevelItemCount(); ++i)
    listTags_->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TFormAttrUtils::UpdateFlags() {
  const auto enable = [](bool on, std::initializer_list<QWidget*> fields) {
    for (QWidget* field : fields) field->setEnabled(on);
  };
  enable(checkVisible_->isChecked(), {comboVisible_});
  enable(checkColor_->isChecked(), {comboColor_});
  enable(checkStyle_->isChecked(), {comboStyle_});
  enable(checkHeight_->isChecked(), {editHeight_});
  enable(checkWFactor_->isChecked(), {editWFactor_});
  enable(checkJMode_->isChecked(), {comboHMode_, comboVMode_});
  enable(checkThickness_->isChecked(), {editThickness_});
  enable(checkOblique_->isChecked(), {editOblique_});
  enable(checkLayer_->isChecked(), {comboLayer_});
  enable(checkSlide_->isChecked(), {comboSlide_, editSlideX_, editSlideY_});
  enable(checkRotation_->isChecked(), {comboRotation_, editRotation_});
  enable(checkSearch_->isChecked(), {editSearch_, editReplace_, checkKeySens_, checkExact_});
  buttonSearch_->setEnabled(!editSearch_->text().isEmpty());
  checkSwap_->setEnabled(CheckedTagCount() == 2);
  if (!AttrUtilsVar) return;
  PAttrUtilsVar r = AttrUtilsVar;
  r->VisibleEnabled = checkVisible_->isChecked();
  r->ColorEnabled = checkColor_->isChecked();
  r->StyleEnabled = checkStyle_->isChecked();
  r->HeightEnabled = checkHeight_->isChecked();
  r->WFactorEn = checkWFactor_->isChecked();
  r->JModeEn = checkJMode_->isChecked();
  r->ThicknessEn = checkThickness_->isChecked();
  r->ObliqueEn = checkOblique_->isChecked();
  r->LayerEn = checkLayer_->isChecked();
  r->ManageEnabled = checkManage_->isChecked();
  r->SlideEnabled = checkSlide_->isChecked();
  r->RotationEnabled = checkRotation_->isChecked();
  r->SearchEnabled = checkSearch_->isChecked();
  r->EmptyEnabled = checkEmpty_->isChecked();
  r->KeySens = checkKeySens_->isChecked();
  r->ExactText = checkExact_->isChecked();
  r->Swap = checkSwap_->isEnabled() && checkSwap_->isChecked();
}

void TFormAttrUtils::SetDialog(PAttrUtilsVar ParAttrUtilsVar) {
  AttrUtilsVar = nullptr;  // no flag is written while the dialog is loaded
  ParAttrUtilsVar->OnlySearchEnabled = 0;
  const SAttrUtilsVar& r = *ParAttrUtilsVar;
  listTags_->clear();
  for (TAttr* node = r.ListaTags; node; node = node->Next) {
    auto* item = new QTreeWidgetItem(listTags_, {AttrTag(*node), AttrPrompt(*node)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, AttrValue(*node) == "1" ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
  }
  checkVisible_->setChecked(r.VisibleEnabled == 1);
  SelectIndex(comboVisible_, r.Visible);
  checkColor_->setChecked(r.ColorEnabled == 1);
  comboColor_->SetColorSelect(r.ColorIndex);
  checkStyle_->setChecked(r.StyleEnabled == 1);
  FillFromChain(comboStyle_, r.ListaStili);
  comboStyle_->setCurrentIndex(comboStyle_->findText(FieldText(r.Style, kTextChars)));
  checkHeight_->setChecked(r.HeightEnabled == 1);
  editHeight_->setValue(r.Height);
  checkWFactor_->setChecked(r.WFactorEn == 1);
  editWFactor_->setValue(r.WFactor);
  checkJMode_->setChecked(r.JModeEn == 1);
  SelectIndex(comboHMode_, r.HMode);
  SelectIndex(comboVMode_, r.VMode);
  checkThickness_->setChecked(r.ThicknessEn == 1);
  editThickness_->setValue(r.Thickness);
  checkOblique_->setChecked(r.ObliqueEn == 1);
  editOblique_->setValue(r.Oblique);
  checkLayer_->setChecked(r.LayerEn == 1);
  FillFromChain(comboLayer_, r.ListaLayer);
  comboLayer_->model()->sort(0);
  comboLayer_->setEditText(FieldText(r.Layer, kTextChars));
  checkManage_->setChecked(r.ManageEnabled == 1);
  checkSlide_->setChecked(r.SlideEnabled == 1);
  SelectIndex(comboSlide_, r.RelativeSlide);
  editSlideX_->setValue(r.SlideX);
  editSlideY_->setValue(r.SlideY);
  checkRotation_->setChecked(r.RotationEnabled == 1);
  SelectIndex(comboRotation_, r.RelativeRot);
  editRotation_->setValue(r.Rotation);
  checkSearch_->setChecked(r.SearchEnabled == 1);
  checkEmpty_->setChecked(r.EmptyEnabled == 1);
  editSearch_->setText(FieldText(r.Search, kTextChars));
  editReplace_->setText(FieldText(r.Replace, kTextChars));
  checkKeySens_->setChecked(r.KeySens == 1);
  checkExact_->setChecked(r.ExactText == 1);
  checkSwap_->setChecked(r.Swap == 1);
  SetScope(RegReadInt(kAttrUtilsScopeKey, QStringLiteral("SelectionType"), 0, true));
  AttrUtilsVar = ParAttrUtilsVar;
  UpdateFlags();
}

void TFormAttrUtils::LoadSettings() {
  const QString& k = kAttrUtilsKey;
  checkSaveSettings_->setChecked(RegReadBool(k, QStringLiteral("SaveSettings"), true));
  if (!checkSaveSettings_->isChecked()) return;
  const auto readBox = [](QCheckBox* box, const char* name) { box->setChecked(RegReadBool(kAttrUtilsKey, name, box->isChecked())); };
  const auto readIndex = [](QComboBox* combo, const char* name) {
    SelectIndex(combo, RegReadInt(kAttrUtilsKey, name, combo->currentIndex(), true));
  };
  const auto readFloat = [](QDoubleSpinBox* edit, const char* name) { edit->setValue(RegReadFloat(kAttrUtilsKey, name, edit->value())); };
  readBox(checkVisible_, "VisibleEn");
  readIndex(comboVisible_, "Visible");
  checkStyle_->setChecked(RegReadBool(k, QStringLiteral("StyleEn"), false));
  readIndex(comboStyle_, "Style");
  readBox(checkColor_, "ColorEn");
  comboColor_->SetColorSelect(RegReadInt(k, QStringLiteral("Color"), comboColor_->ColorSelect(), true));
  readBox(checkHeight_, "HeightEn");
  readFloat(editHeight_, "Height");
  readBox(checkWFactor_, "WFactEn");
  readFloat(editWFactor_, "WFact");
  readBox(checkJMode_, "JModeEn");
  readIndex(comboHMode_, "HMode");
  readIndex(comboVMode_, "VMode");
  readBox(checkThickness_, "ThicknessEn");
  readFloat(editThickness_, "Thickness");
  readBox(checkOblique_, "ObliqueEn");
  readFloat(editOblique_, "Oblique");
  readBox(checkManage_, "ManageEn");
  readBox(checkSlide_, "SlideEn");
  readIndex(comboSlide_, "Slide");
  readFloat(editSlideX_, "SlideX");
  readFloat(editSlideY_, "SlideY");
  readBox(checkRotation_, "RotationEn");
  readIndex(comboRotation_, "RelativeRot");
  readFloat(editRotation_, "Rotation");
  readBox(checkLayer_, "LayerEn");
  readIndex(comboLayer_, "Layer");
  checkSearch_->setChecked(RegReadBool(k, QStringLiteral("MulEn"), false));
  editSearch_->setText(RegReadStr(k, QStringLiteral("SearchMulEn"), QString(), true));
  editReplace_->setText(RegReadStr(k, QStringLiteral("ReplaceMulEn"), QString(), true));
  checkKeySens_->setChecked(RegReadBool(k, QStringLiteral("KeySens"), false));
  checkExact_->setChecked(RegReadBool(k, QStringLiteral("ExactText"), false));
  checkEmpty_->setChecked(RegReadBool(k, QStringLiteral("Svuota"), false));
  checkSwap_->setChecked(RegReadBool(k, QStringLiteral("Swap"), false));
  UpdateFlags();
}

void TFormAttrUtils::SaveSettings() {
  const QString& k = kAttrUtilsKey;
  RegWriteBool(k, QStringLiteral("SaveSettings"), checkSaveSettings_->isChecked());
  RegWriteInt(k, QStringLiteral("FormHeight"), height());
  if (!checkSaveSettings_->isChecked()) return;
  const auto box = [](const char* name, QCheckBox* b) { RegWriteBool(kAttrUtilsKey, name, b->isChecked()); };
  const auto index = [](const char* name, QComboBox* c) { RegWriteInt(kAttrUtilsKey, name, c->currentIndex()); };
  const auto number = [](const char* name, QDoubleSpinBox* e) { RegWriteFloat(kAttrUtilsKey, name, e->value()); };
  box("VisibleEn", checkVisible_);
  index("Visible", comboVisible_);
  box("StyleEn", checkStyle_);
  index("Style", comboStyle_);
  box("ColorEn", checkColor_);
  RegWriteInt(k, QStringLiteral("Color"), comboColor_->ColorSelect());
  box("HeightEn", checkHeight_);
  number("Height", editHeight_);
  box("WFactEn", checkWFactor_);
  number("WFact", editWFactor_);
  box("JModeEn", checkJMode_);
  index("HMode", comboHMode_);
  index("VMode", comboVMode_);
  box("ThicknessEn", checkThickness_);
  number("Thickness", editThickness_);
  box("ObliqueEn", checkOblique_);
  number("Oblique", editOblique_);
  box("ManageEn", checkManage_);
  box("SlideEn", checkSlide_);
  index("Slide", comboSlide_);
  number("SlideX", editSlideX_);
  number("SlideY", editSlideY_);
  box("RotationEn", checkRotation_);
  index("RelativeRot", comboRotation_);
  number("Rotation", editRotation_);
  box("LayerEn", checkLayer_);
  index("Layer", comboLayer_);
  box("MulEn", checkSearch_);
  RegWriteStr(k, QStringLiteral("SearchMulEn"), editSearch_->text());
  RegWriteStr(k, QStringLiteral("ReplaceMulEn"), editReplace_->text());
  box("KeySens", checkKeySens_);
  box("ExactText", checkExact_);
  box("Svuota", checkEmpty_);
  box("Swap", checkSwap_);
}

void TFormAttrUtils::DuziduraListaTag() {
  for (int i = 0; i < listTags_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = listTags_->topLevelItem(i);
    if (auto* node = static_cast<TAttr*>(item->data(0, Qt::UserRole).value<void*>()))
      AttrSetValue(*node, item->checkState(0) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

void TFormAttrUtils::DuziduraListaAttributi() {
  if (!AttrUtilsVar) return;
  DuziduraListaTag();
  UpdateFlags();
  SAttrUtilsVar& r = *AttrUtilsVar;
  r.Visible = comboVisible_->currentIndex();
  r.ColorIndex = comboColor_->ColorSelect();
  SetFieldText(r.Style, kTextChars, comboStyle_->currentText());
  r.Height = editHeight_->value();
  r.RelativeSlide = comboSlide_->currentIndex();
  r.SlideX = editSlideX_->value();
  r.SlideY = editSlideY_->value();
  r.RelativeRot = comboRotation_->currentIndex();
  r.Rotation = editRotation_->value();
  SetFieldText(r.Search, kTextChars, editSearch_->text());
  SetFieldText(r.Replace, kTextChars, editReplace_->text());
  r.WFactor = editWFactor_->value();
  r.HMode = comboHMode_->currentIndex();
  r.VMode = comboVMode_->currentIndex();
  r.Thickness = editThickness_->value();
  r.Oblique = editOblique_->value();
  SetFieldText(r.Layer, kTextChars, comboLayer_->currentText().trimmed());
  r.SelectionType = Scope();
  RegWriteInt(kAttrUtilsScopeKey, QStringLiteral("SelectionType"), Scope());
}

void TFormAttrUtils::Finish(int result) {
  DuziduraListaAttributi();
  done(result);
}

void TFormAttrUtils::Reset() {
  for (QGroupBox* group : {groupSettings_, groupPosition_, groupEdit_})
    for (QCheckBox* box : group->findChildren<QCheckBox*>()) box->setChecked(false);
  editReplace_->clear();
  CheckAllTags(false);
}

TFormAttrUtils* KeptAttrUtilsForm() { return keptForm; }

int32_t AttrUtils(win::HWND owner, PAttrUtilsVar params) {
  StoreOwnerWindow(owner);
  if (!params) {
    delete keptForm;  // saves its settings; the destructor forgets it
    return arClose;
  }
  if (!params->ListaTags || !EnsureGuiHost(TGuiNeed::ModalDialog)) return arClose;
  InitExportCall();
  const bool created = !keptForm;
  if (created) keptForm = NewForm<TFormAttrUtils>();
  keptForm->SetDialog(params);
  if (created) keptForm->LoadSettings();
  const int result = qn::ExecModal(*keptForm);
  keptForm->DuziduraListaTag();
  return result == QDialog::Rejected ? int(arClose) : result;  // closed by its window
}

}  // namespace qn::partkit
