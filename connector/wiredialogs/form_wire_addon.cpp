// The wire add-on dialogs.
#include "connector/wiredialogs/form_wire_addon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/cad/cad_command.h"
#include "common/cad/drag_ini.h"
#include "common/forms/control_props.h"
#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "connector/linkbase_core.h"
#include "connector/ui/list_view_text.h"
#include "connector/ui/shared_locate.h"
#include "connector/wiredialogs/cell_editors.h"
#include "connector/wiredialogs/wire_param_objects.h"
#include "controls/extended_grid.h"

namespace qn {
namespace {

QString R(const char* builtIn) { return ResourceText(QString::fromUtf8(builtIn)); }

constexpr int kLocateButton = 0;
constexpr int kVincoliCols = 5;

// The locate image: a lens, drawn darker when hot.
QImage LocateImage(bool hot) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(hot ? QColor(0, 90, 180) : QColor(70, 70, 70), 2));
  p.drawEllipse(QRectF(2, 2, 8, 8));
  p.drawLine(QPointF(9, 9), QPointF(14, 14));
  return image;
}

}  // namespace

// --- TFormWireAddOn --------------------------------------------------------------------------

void TFormWireAddOn::Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker) {
  FParamObjects = paramObjects;
  FParamBroker = paramBroker;
}

TWPointObject* TFormWireAddOn::RowObject(int dataRow) const {
  return dataRow >= 1 && dataRow <= int(FRows.size()) ? FRows[size_t(dataRow - 1)] : nullptr;
}

QStringList TFormWireAddOn::CellChoices(int dataCol, int dataRow) {
  TWPointObject* obj = RowObject(dataRow);
  const QString tag = ColumnTag(dataCol);
  return obj && !tag.isEmpty() ? obj->GetParamList(tag) : QStringList();
}

QLayout* TFormWireAddOn::CreateButtons(int helpTopic) {
  ButtonOK = new QPushButton(R("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(R("Annulla"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  SetModalResult(ButtonCancel, mrCancel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  if (helpTopic > 0) {
    ButtonHelp = new QPushButton(QStringLiteral("?"), this);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    connect(ButtonHelp, &QPushButton::clicked, this, [helpTopic] { ShowHelpTopic(helpTopic); });
    buttons->addWidget(ButtonHelp);
  }
  return buttons;
}

void TFormWireAddOn::CreateGrid(const QStringList& headings, const std::vector<int>& widths,
                                const QStringList& tags) {
  FColumnTags = tags;
  Grid = new TExtGridView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  FExtGrid = new TExtendedGrid(this, Grid);
  FExtGrid->SetBiColor(true);
  auto* images = new TImageList(this);
  images->Add(LocateImage(false));
  images->Add(LocateImage(true));
  FExtGrid->SetImageList(images);
  FExtGrid->DefineButton(kLocateButton, 0, 1, R("Localizza"),
                         [this](QObject*, int, int, int dataRow) { LocateRow(dataRow); });
  // A value the user cannot change is shown on the light 3-D shade.
  FExtGrid->OnPaintCell = [this](QPainter& painter, const QRect& rect, int dataCol, int dataRow, bool selected) {
    if (Grid->CellReadOnly(dataCol, dataRow) && !selected) painter.fillRect(rect, palette().color(QPalette::Midlight));
    // The light selection keeps the grid's own text colour.
    painter.setPen(Grid->palette().color(QPalette::Text));
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, Grid->CellText(dataCol, dataRow));
  };
  PrepareGrid(Grid);
  Grid->SetColCount(int(headings.size()));
  for (int c = 0; c < int(widths.size()); ++c) Grid->SetColWidth(c + 1, ScaleValue(widths[size_t(c)]));
  static_cast<QStandardItemModel*>(Grid->model())->setHorizontalHeaderLabels(headings);
  Grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
  Grid->SetColReadOnly(1, true);
  FExtGrid->SetColsAutoSize({2}, {});
  Grid->setItemDelegate(new TCellEditDelegate(this, this, FExtGrid));
  connect(Grid->model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from) {
    if (!FFilling) GridEndCellEdit(from.column() + 1, from.row() + 1);
  });
}

void TFormWireAddOn::SetRowObjects() {
  const int count = FParamObjects ? FParamObjects->PointCount() : 0;
  FFilling = true;
  FExtGrid->Clear(count);
  FFilling = false;
  FRows.clear();
  for (int row = 1; row <= count; ++row) FRows.push_back(FParamObjects->Point(row - 1));
  for (int row = 1; row <= count; ++row) FillRow(row);
}

void TFormWireAddOn::SetCellQuietly(int dataCol, int dataRow, const QString& text) {
  const bool filling = FFilling;
  FFilling = true;
  Grid->SetCellText(dataCol, dataRow, text);
  FFilling = filling;
}

void TFormWireAddOn::AddLocateButton(int dataRow) {
  if (!FExtGrid->ButtonExists(1, dataRow, kLocateButton)) FExtGrid->AddButton(1, dataRow, kLocateButton);
}

void TFormWireAddOn::resizeEvent(QResizeEvent* event) {
  TQnDlgForm::resizeEvent(event);
  // Once the layout has given the grid its new size.
  if (FExtGrid) QTimer::singleShot(0, this, [this] { FExtGrid->UpdateColsSize(); });
}

void TFormWireAddOn::PrepareGrid(TExtGridView* grid) {
  grid->verticalHeader()->setDefaultSectionSize(ScaleByControl(22, grid));
  grid->SelectionColor = QColor(185, 221, 255);
  grid->setStyleSheet(QStringLiteral("QTableView QLineEdit, QTableView QComboBox { background: rgb(235, 246, 255); }"));
  grid->setSortingEnabled(false);
  grid->SetRows(0);
}

void TFormWireAddOn::LocateGridEntity(TWPointObject* obj) {
  if (!obj) return;
  const QString handle = obj->GetValue(kTagWIDE);
  if (handle.isEmpty()) return;
  done(mrCancel);
  DragLocalize(obj->GetValue(kTagWDWG), handle, QString());
  SendCadCommand(QStringLiteral("_FINDHANDLE"), HandleDll(), true);
}

// --- TFormVincoli ----------------------------------------------------------------------------

TFormVincoli::TFormVincoli() {
  setWindowTitle(R("Inserimento vincoli filo"));
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poScreenCenter);
  CreateGrid({QString(), R("Sigla"), R("Livello"), R("Ubicazione"), R("Funzione")}, {40, 150, 80, 80, 80},
             {QString(), kTagVIN, kTagLIV, kTagUBI, kTagFUN});
  CheckBoxCompatible = new QCheckBox(R("&Assegna lo stesso riferimento ai vincoli da inserire sullo stesso filo"), this);
  CheckBoxCompatible->setObjectName(QStringLiteral("CheckBoxCompatible"));
  CheckBoxModify = new QCheckBox(R("&Duzidura i riferimenti dei vincoli nel disegno appartenenti ai fili selezionati"), this);
  CheckBoxModify->setObjectName(QStringLiteral("CheckBoxModify"));
  CheckBoxUpdateLocal = new QCheckBox(R("&Non inserire se presente un vincolo nella diramazione di filo selezionata"), this);
  CheckBoxUpdateLocal->setObjectName(QStringLiteral("CheckBoxUpdateLocal"));
  QLayout* buttons = CreateButtons(91);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid, 1);
  for (QCheckBox* c : {CheckBoxCompatible, CheckBoxModify, CheckBoxUpdateLocal}) layout->addWidget(c);
  layout->addLayout(buttons);
  setMinimumSize(ScaleValue(420), ScaleValue(320));

  FRegKey = SuiteRegKey() + QStringLiteral("\\Linkbase\\Constraints");
  RestoreFormPlacement(FRegKey, this, ScaleValue(560), ScaleValue(360), false, true);
  FExtGrid->SetColSettings(RegReadStr(FRegKey, QStringLiteral("TGrid"), QString(), false));
  CheckBoxCompatible->setChecked(RegReadBool(FRegKey, QStringLiteral("Compatible"), true));
  CheckBoxModify->setChecked(RegReadBool(FRegKey, QStringLiteral("Modify"), true));
  CheckBoxUpdateLocal->setChecked(RegReadBool(FRegKey, QStringLiteral("UpdateLocal"), true));
  CheckBoxModifyClick();

  connect(CheckBoxModify, &QCheckBox::toggled, this, [this] { CheckBoxModifyClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
}

TFormVincoli::~TFormVincoli() {
  SaveFormPlacement(FRegKey, this);
  RegWriteStr(FRegKey, QStringLiteral("TGrid"), FExtGrid->ColSettings());
  RegWriteBool(FRegKey, QStringLiteral("Compatible"), CheckBoxCompatible->isChecked());
  RegWriteBool(FRegKey, QStringLiteral("Modify"), CheckBoxModify->isChecked());
  RegWriteBool(FRegKey, QStringLiteral("UpdateLocal"), CheckBoxUpdateLocal->isChecked());
}

TWParamBrokerConstraint* TFormVincoli::Broker() const { return dynamic_cast<TWParamBrokerConstraint*>(FParamBroker); }

void TFormVincoli::Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker) {
  IncUsageCounter(QStringLiteral("VinFilo"));
  TFormWireAddOn::Init(paramObjects, paramBroker);
  const bool ubiFun = paramBroker && paramBroker->UseSheetUbiFun();
  Grid->setColumnHidden(3, !ubiFun);
  Grid->setColumnHidden(4, !ubiFun);
  SetRowObjects();
}

void TFormVincoli::FillRow(int dataRow) {
  TWPointObject* obj = RowObject(dataRow);
  if (!obj) return;
  const bool filling = FFilling;
  FFilling = true;
  if (!obj->GetValue(kTagWIDE).isEmpty()) AddLocateButton(dataRow);
  for (int col = 2; col <= kVincoliCols; ++col) {
    const QString tag = ColumnTag(col);
    if (!Grid->ColVisible(col)) continue;
    Grid->SetCellText(col, dataRow, obj->GetValue(tag));
    const bool readOnly = obj->GetReadOnly(tag);
    Grid->SetCellReadOnly(col, dataRow, readOnly);
  }
  FFilling = filling;
}

void TFormVincoli::GridEndCellEdit(int dataCol, int dataRow) {
  const QString tag = ColumnTag(dataCol);
  TWPointObject* obj = RowObject(dataRow);
  if (tag.isEmpty() || !obj) return;
  const QString value = Grid->CellText(dataCol, dataRow).trimmed();
  obj->SetValue(tag, value);
  if (!CheckBoxCompatible->isChecked() || dataCol == 3) return;
  // Points where no wire was found share the empty identifier, so they count as one wire.
  const QString wire = obj->GetValue(kTagWWID);
  for (int row = 1; row <= Grid->Rows(); ++row) {
    TWPointObject* other = RowObject(row);
    if (row == dataRow || !other || other->GetValue(kTagWWID) != wire) continue;
    other->SetValue(tag, value);
    FillRow(row);
  }
}

bool TFormVincoli::GridButtonClick(int dataCol, int dataRow, QString& text) {
  if (dataCol != 2 || !RowObject(dataRow)) return false;
  const QString schema = FParamBroker && FParamBroker->Dbc() ? FParamBroker->Dbc()->FileSchemaSch() : QString();
  return EditConstraintDlg(reinterpret_cast<void*>(quintptr(HandleDll())), schema, text);
}

void TFormVincoli::CheckBoxModifyClick() { CheckBoxUpdateLocal->setEnabled(CheckBoxModify->isChecked()); }

void TFormVincoli::ButtonOKClick() {
  if (TWParamBrokerConstraint* broker = Broker()) {
    broker->UpdateConstraintsOnWire = CheckBoxModify->isChecked();
    broker->UpdateLocalConstraint = CheckBoxUpdateLocal->isChecked();
  }
  done(mrOk);
}

// --- TFormWireBus ----------------------------------------------------------------------------

TFormWireBus::TFormWireBus() {
  setWindowTitle(R("Fascio di fili"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  PanelUbic = new QWidget(this);
  PanelUbic->setObjectName(QStringLiteral("PanelUbic"));
  ComboBoxUbic = new QComboBox(PanelUbic);
  ComboBoxUbic->setObjectName(QStringLiteral("ComboBoxUbic"));
  ComboBoxFunz = new QComboBox(PanelUbic);
  ComboBoxFunz->setObjectName(QStringLiteral("ComboBoxFunz"));
  for (QComboBox* c : {ComboBoxUbic, ComboBoxFunz}) c->setEditable(true);
  auto* ubicLayout = new QVBoxLayout(PanelUbic);
  ubicLayout->setContentsMargins(0, 0, 0, 0);
  auto* labelUbic = new QLabel(R("&Ubicazione:"), PanelUbic);
  labelUbic->setBuddy(ComboBoxUbic);
  auto* labelFunz = new QLabel(R("&Funzione:"), PanelUbic);
  labelFunz->setBuddy(ComboBoxFunz);
  for (QWidget* w : std::initializer_list<QWidget*>{labelUbic, ComboBoxUbic, labelFunz, ComboBoxFunz})
    ubicLayout->addWidget(w);
  EditName = new QLineEdit(this);
  EditName->setObjectName(QStringLiteral("EditName"));
  EditReference = new QLineEdit(this);
  EditReference->setObjectName(QStringLiteral("EditReference"));
  ListBoxRefs = new QListWidget(this);
  ListBoxRefs->setObjectName(QStringLiteral("ListBoxRefs"));
  auto* labelName = new QLabel(R("&Nome fascio:"), this);
  labelName->setBuddy(EditName);
  auto* labelRef = new QLabel(R("&Segnale:"), this);
  labelRef->setBuddy(EditReference);

  QLayout* buttons = CreateButtons(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PanelUbic);
  for (QWidget* w : std::initializer_list<QWidget*>{labelName, EditName, labelRef, EditReference, ListBoxRefs})
    layout->addWidget(w);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  EditReference->setFocus();

  connect(ListBoxRefs, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (item) EditReference->setText(item->text());
  });
  // A signal chosen with the keyboard fills the box as a click does.
  connect(ListBoxRefs, &QListWidget::itemSelectionChanged, this, [this] {
    if (QListWidgetItem* item = ListBoxRefs->currentItem(); item && item->isSelected()) EditReference->setText(item->text());
  });
  connect(ListBoxRefs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item) EditReference->setText(item->text());
    ButtonOKClick();
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    if (ButtonOKClick()) done(mrOk);
  });
}

void TFormWireBus::Init(TWParamObjects* paramObjects, TWParamBroker* paramBroker) {
  IncUsageCounter(QStringLiteral("WireBusNew"));
  TFormWireAddOn::Init(paramObjects, paramBroker);
  const bool ubiFun = paramBroker && paramBroker->UseSheetUbiFun();
  PanelUbic->setVisible(ubiFun);
  if (!paramObjects || paramObjects->PointCount() == 0) return;
  TWPointObject* first = paramObjects->Point(0);
  EditName->setText(first->GetValue(kTagVIN));
  if (ubiFun) {
    ComboBoxUbic->addItems(first->GetParamList(kTagUBI));
    ComboBoxUbic->setEditText(first->GetValue(kTagUBI));
    ComboBoxFunz->addItems(first->GetParamList(kTagFUN));
    ComboBoxFunz->setEditText(first->GetValue(kTagFUN));
  }
  ListBoxRefs->addItems(first->GetParamList(kTagLIV));
}

bool TFormWireBus::ButtonOKClick() {
  const QString signal = EditReference->text().trimmed();
  if (signal.isEmpty()) {
    AppMessageBox(R("Assegnare un segnale per la connessione al fascio fili."), win::MB_OK | win::MB_ICONINFORMATION,
                  HandleOfWidget(this));
    EditReference->setFocus();
    return false;
  }
  if (auto* broker = dynamic_cast<TWParamBrokerConstraint*>(FParamBroker)) {
    broker->UpdateConstraintsOnWire = true;
    broker->UpdateLocalConstraint = false;
  }
  const bool ubiFun = !PanelUbic->isHidden();
  for (int i = 0; FParamObjects && i < FParamObjects->PointCount(); ++i) {
    TWPointObject* obj = FParamObjects->Point(i);
    obj->SetValue(kTagVIN, EditName->text().trimmed());
    obj->SetValue(kTagLIV, signal);
    obj->SetValue(kTagUBI, ubiFun ? ComboBoxUbic->currentText().trimmed() : QString());
    obj->SetValue(kTagFUN, ubiFun ? ComboBoxFunz->currentText().trimmed() : QString());
  }
  return true;
}

}  // namespace qn
