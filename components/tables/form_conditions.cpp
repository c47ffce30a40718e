// The advanced search dialog.
#include "components/tables/form_conditions.h"

#include "common/forms/form_placement.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "controls/extended_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qn::partkit {

namespace {

// The cell buttons' pictures: a plus and a minus, plain and under the pointer.
QImage ButtonImage(bool plus, bool hot) {
  // The format has no transparency, so the whole square is painted with the background of its
  // state; the hot colour equals the grid's SelectionColor. The bars are 10 by 2 pixels, from 3 to
  // 12 along and 7 to 8 across, which centres them in 16 pixels.
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(hot ? QColor(185, 218, 255) : QColor(Qt::white));
  QPainter painter(&image);
  const QColor colour = plus ? QColor(0, 128, 0) : QColor(192, 0, 0);
  painter.fillRect(3, 7, 10, 2, colour);
  if (plus) painter.fillRect(7, 3, 2, 10, colour);
  return image;
}

}  // namespace

TFormConditions::TFormConditions(QWidget* owner) : TQnDlgForm(owner) {
  setObjectName(QStringLiteral("FormConditions"));
  setWindowTitle(ResourceText(QStringLiteral("Ricerca avanzata")));
  setMinimumSize(ScaleValue(500), ScaleValue(400));
  auto* label1 = new QLabel(ResourceText(QStringLiteral("Ricerca elementi che soddisfano")), this);
  RadioButton1 = new QRadioButton(ResourceText(QStringLiteral("&Tutte le condizioni")), this);
  RadioButton2 = new QRadioButton(ResourceText(QStringLiteral("&Anche solo una condizione")), this);
  RadioButton3 = new QRadioButton(ResourceText(QStringLiteral("&Una sola delle condizioni")), this);
  CheckBoxCaseSensitive = new QCheckBox(ResourceText(QStringLiteral("Distingui tra &maiuscole e minuscole")), this);
  auto* label2 = new QLabel(ResourceText(QStringLiteral("Condizioni di ricerca")), this);
  ButtonClear = new QPushButton(ResourceText(QStringLiteral("&Pulisci")), this);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);

  osAdvDbGrid = new TExtGridView(this);
  osAdvDbGrid->setObjectName(QStringLiteral("osAdvDbGrid"));
  FExGrid = new TExtendedGrid(this, osAdvDbGrid);
  ImageList = new TImageList(this);
  // The loop order fixes the picture numbers: 0 plus, 1 plus hot, 2 minus, 3 minus hot. The
  // DefineButton calls below rely on them.
  for (const bool plus : {true, false})
    for (const bool hot : {false, true}) ImageList->Add(ButtonImage(plus, hot));
  FExGrid->SetImageList(ImageList);
  // Ids 0 and 1 given to DefineButton are the ones CellButtonClick tests; the sender and the
  // column are not needed.
  const auto click = [this](QObject*, int id, int, int row) { CellButtonClick(id, row); };
  FExGrid->DefineButton(0, 0, 1, ResourceText(QStringLiteral("Aggiungi")), click);
  FExGrid->DefineButton(1, 2, 3, ResourceText(QStringLiteral("Rimuovi")), click);
  osAdvDbGrid->SetColCount(4);
  osAdvDbGrid->SetRows(0);
  osAdvDbGrid->verticalHeader()->setDefaultSectionSize(ScaleValue(22));
  osAdvDbGrid->horizontalHeader()->setDefaultSectionSize(ScaleValue(160));
  // The model counts columns from 0 while the grid's own methods count from 1, so header 3 here
  // belongs to the column that SetColWidth calls 4.
  osAdvDbGrid->model()->setHeaderData(0, Qt::Horizontal, ResourceText(QStringLiteral("Condizione")));
  osAdvDbGrid->model()->setHeaderData(1, Qt::Horizontal, ResourceText(QStringLiteral("Criterio di ricerca")));
  osAdvDbGrid->model()->setHeaderData(2, Qt::Horizontal, ResourceText(QStringLiteral("Valore ricercato")));
  osAdvDbGrid->model()->setHeaderData(3, Qt::Horizontal, QString());
  osAdvDbGrid->SetColWidth(4, ScaleValue(50));
  osAdvDbGrid->SelectionColor = QColor(185, 218, 255);
  osAdvDbGrid->EditColor = QColor(235, 246, 255);
  // The position of a row is the number of its condition, so sorting the view would tie edits to
  // the wrong conditions.
  osAdvDbGrid->setSortingEnabled(false);
  osAdvDbGrid->SetColReadOnly(4, true);
  FExGrid->SetColsAutoSize({3}, {4});
  OnResize = [this] { FExGrid->UpdateColsSize(); };
  OnShow = OnResize;
  // Passes typed values on to the editor. Only the value column counts, and cells written by
  // SetupRow are ignored through filling_. Model row 0, column 2 is grid cell (3, 1), which is
  // condition 1.
  connect(osAdvDbGrid->model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& index) {
    if (filling_ || index.column() != 2) return;
    editor_.SetValue(index.row() + 1, osAdvDbGrid->CellText(3, index.row() + 1));
  });

  // clicked fires for the user only, so the setChecked calls in Init do not write back into the
  // editor.
  for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
    connect(radio, &QRadioButton::clicked, this, [this] { MatchModeClicked(); });
  connect(CheckBoxCaseSensitive, &QCheckBox::clicked, this,
          [this](bool checked) { editor_.SetCaseSensitive(checked); });
  connect(ButtonClear, &QPushButton::clicked, this, [this] { ButtonClearClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QVBoxLayout;
  top->addWidget(label1);
  top->addWidget(RadioButton1);
  top->addWidget(RadioButton2);
  top->addWidget(RadioButton3);
  top->addWidget(CheckBoxCaseSensitive);
  auto* conditionsRow = new QHBoxLayout;
  conditionsRow->addWidget(label2);
  conditionsRow->addStretch();
  conditionsRow->addWidget(ButtonClear);
  top->addLayout(conditionsRow);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(osAdvDbGrid);
  layout->addLayout(bottom);
  resize(ScaleValue(500), ScaleValue(400));
}

// Stores the size however the dialog was closed. The key is empty when Init failed or was given
// none, and then nothing is written.
TFormConditions::~TFormConditions() {
  if (!FRegKey.isEmpty()) SaveFormPlacement(PlacementKey(), this);
}

// Accepts the key with or without its final backslash: both "A\B" and "A\B\" give "A\B\FormSize".
QString TFormConditions::PlacementKey() const {
  return FRegKey.endsWith(QLatin1Char('\\')) ? FRegKey + QStringLiteral("FormSize")
                                              : FRegKey + QStringLiteral("\\FormSize");
}

// The editor is asked first; when it refuses, FRegKey stays empty and the controls are left as
// built. Everything shown afterwards comes from the editor's working copy.
bool TFormConditions::Init(TConditions* conditions, const QString& regKey) {
  if (!editor_.Init(conditions)) return false;
  FRegKey = regKey;
  if (!FRegKey.isEmpty()) RestoreFormPlacement(PlacementKey(), this, ScaleValue(500), ScaleValue(400), false, false);
  const TConditions& working = editor_.Working();
  (working.MatchMode == cmmOr ? RadioButton2 : working.MatchMode == cmmXor ? RadioButton3 : RadioButton1)
      ->setChecked(true);
  CheckBoxCaseSensitive->setChecked(working.CaseSensitive);
  RefillGrid();
  return true;
}

void TFormConditions::RefillGrid() {
  osAdvDbGrid->SetRows(editor_.Working().Count());
  for (int row = 1; row <= editor_.Working().Count(); ++row) SetupRow(row);
}

// Brings one grid row, counted from 1, in line with its condition, item row - 1. It can be
// repeated on the same row, and a row out of range is ignored.
void TFormConditions::SetupRow(int row) {
  const TConditions& working = editor_.Working();
  if (row < 1 || row > working.Count()) return;
  // Raised while the cells are written, because each SetCellText may reach the dataChanged
  // handler. No return may be added before the line that lowers it.
  filling_ = true;
  const TCondition& condition = *working.Item(row - 1);
  osAdvDbGrid->SetCellText(1, row, condition.Prompt);
  // value() gives an empty text when the comparison number is outside the list, where indexing
  // would not be allowed.
  osAdvDbGrid->SetCellText(2, row, ConditionCompareTexts().value(condition.CompareType));
  osAdvDbGrid->SetCellText(3, row, condition.Value);
  osAdvDbGrid->SetCellReadOnly(1, row, true);
  osAdvDbGrid->SetCellReadOnly(2, row, true);
  // The old buttons go first, so that refreshing a row does not pile up further pairs.
  FExGrid->RemoveButtons(4, row);
  FExGrid->AddButton(4, row, 0);
  FExGrid->AddButton(4, row, 1);
  // The type and the comparison are chosen from drop-down lists.
  auto* types = new QComboBox(osAdvDbGrid);
  // The number of the type is not kept in the list: ChooseType receives the position, so the items
  // must stay in the order of Types().
  for (const auto& [number, type] : working.Types()) types->addItem(type.Prompt);
  types->setMaxVisibleItems(24);
  types->setCurrentText(condition.Prompt);
  connect(types, &QComboBox::activated, this, [this, types](int position) {
    // The row is found from where the list stands at the moment of the choice. A row number
    // captured at creation would be wrong once rows are inserted or removed above it.
    const int r = osAdvDbGrid->indexAt(types->pos()).row() + 1;
    editor_.ChooseType(r, position);
    SetupRow(r);
  });
  // The view takes ownership of the list and disposes of the one it replaces, so each cell holds
  // one list after a refresh.
  osAdvDbGrid->setIndexWidget(osAdvDbGrid->model()->index(row - 1, 0), types);
  auto* comparisons = new QComboBox(osAdvDbGrid);
  comparisons->addItems(ConditionCompareTexts());
  comparisons->setCurrentIndex(condition.CompareType);
  connect(comparisons, &QComboBox::activated, this, [this, comparisons](int position) {
    const int r = osAdvDbGrid->indexAt(comparisons->pos()).row() + 1;
    editor_.ChooseComparison(r, position);
    SetupRow(r);
  });
  osAdvDbGrid->setIndexWidget(osAdvDbGrid->model()->index(row - 1, 1), comparisons);
  filling_ = false;
}

void TFormConditions::MatchModeClicked() {
  editor_.SetMatchMode(RadioButton2->isChecked() ? cmmOr : RadioButton3->isChecked() ? cmmXor : cmmAnd);
}

// The editor changes first and the grid follows, then the rows from the affected one down are set
// up again. Adding below row 1 of 3 gives 4 conditions, a new grid row 2 and a refresh of rows 2
// to 4.
void TFormConditions::CellButtonClick(int buttonId, int row) {
  if (buttonId == 0) {
    editor_.AddBelow(row);
    osAdvDbGrid->InsertRow(row + 1);
    for (int r = row + 1; r <= editor_.Working().Count(); ++r) SetupRow(r);
  } else if (buttonId == 1 && editor_.Remove(row)) {
    // Reached only when the editor agreed to remove the condition; otherwise the grid stays as it
    // is. Removing row 2 of 4 deletes model row 1 and refreshes rows 2 and 3.
    osAdvDbGrid->model()->removeRow(row - 1);
    for (int r = row; r <= editor_.Working().Count(); ++r) SetupRow(r);
  }
}

void TFormConditions::ButtonClearClick() {
  editor_.ClearAll();
  // Emptying the grid first drops the old cells with their lists and buttons before the rows are
  // built again.
  osAdvDbGrid->SetRows(0);
  RefillGrid();
}

void TFormConditions::ButtonOKClick() {
  // 0 means complete; any other result is the grid row of a condition still without a value. That
  // row is selected after the message and the dialog stays open.
  const int missing = editor_.Confirm();
  if (missing == 0) {
    accept();
    return;
  }
  AppMessageBox(ResourceText(QStringLiteral("Assegnare un valore alla condizione.")), win::MB_ICONINFORMATION,
                Handle());
  FExGrid->SelectRow(missing, true);
}

// False covers both a refused Init and a cancelled dialog.
bool ExecuteAdvancedSearch(TConditions* conditions, const QString& regKey) {
  TFormConditions dialog;
  if (!dialog.Init(conditions, regKey)) return false;
  return qn::ExecModal(dialog) == QDialog::Accepted;
}

}  // namespace qn::partkit
