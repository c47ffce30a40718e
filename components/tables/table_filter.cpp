// The data filter of a table and its dialog "Filtra dati".
#include "components/tables/table_filter.h"

#include "common/forms/form_placement.h"
#include "common/forms/progress_form.h"
#include "common/messages/resource_text.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/common/general_routines.h"
#include "components/tables/ascii_case.h"
#include "components/tables/table_settings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qn::partkit {

namespace {

// The module's hourglass for the life of the object.
struct THourGlass {
  // The constructor and destructor pair the cursor calls, so the default cursor returns on every
  // way out of a method, an early return included.
  THourGlass() { ScreenCursor().SetHourGlass(); }
  ~THourGlass() { ScreenCursor().SetDefault(); }
};

// One character serves three texts: it parts the cells of a row, the conditions of the filter
// text, and the title from the width in a column prompt.
const QChar kCellSeparator(TITLE_WIDTH_SEPARATOR);
// Entry 0 of the column boxes. It carries no item data, so choosing it hands SetColumn a null
// column.
const QString kNotSet = QStringLiteral("<Non impostato>");
const QString kPlacementKey = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\TableFilter");

// The one-based position held as text in the column's tag. A tag that is no number gives the
// fallback: with 0 the cell index becomes -1, which ApplyFilterText passes over.
int PositionOf(const TAttr& column, int fallback) {
  bool ok = false;
  const int position = AttrTag(column).toInt(&ok);
  return ok ? position : fallback;
}

struct TCondition {
  QString field, value;
};

// Cuts each piece at its first '=', so "NAME=a=b" gives the field "NAME" and the value "a=b". A
// piece without '=' becomes a field with an empty value.
std::vector<TCondition> ParseFilterText(const QString& text) {
  QStringList pieces;
  SplitText(text, pieces, kCellSeparator, false);
  std::vector<TCondition> conditions;
  for (const QString& piece : pieces) {
    const qsizetype at = piece.indexOf(QLatin1Char('='));
    conditions.push_back(at < 0 ? TCondition{piece, QString()} : TCondition{piece.left(at), piece.mid(at + 1)});
  }
  return conditions;
}

// Ordinal order, duplicates dropped ignoring letter case.
void AddSortedUnique(QStringList& list, const QString& value) {
  // The search needs the list sorted by this same comparison, which holds as long as values enter
  // through this function alone.
  const auto at = std::lower_bound(list.begin(), list.end(), value,
                                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  // The lower bound is the one place an equal entry can stand. With "Pump" in the list, "PUMP"
  // stops here and the first spelling stays.
  if (at != list.end() && at->compare(value, Qt::CaseInsensitive) == 0) return;
  list.insert(at, value);
}

}  // namespace

// A row without data gives an empty list, which callers must expect: they compare a cell index
// with the list's size before using it.
QStringList RowCells(const RTableRow& row) {
  QStringList cells;
  if (!row.RowData) return cells;
  SplitText(QString::fromUtf16(row.RowData), cells, kCellSeparator, false);
  for (QString& cell : cells) {
    // The markers go before any comparison, so the value lists, the tests and the list on screen
    // all work on the same text.
    cell.remove(QChar(0x00AC));
    cell.remove(QChar(0x00A8));
  }
  return cells;
}

// Keeps the pointer, not a copy: the record with its row and column chains must outlive the
// filter's use. Columns and lines start afresh, so a second call carries nothing over.
void TTableFilter::Setup(RTableOptions* options) {
  options_ = options;
  shown_.clear();
  lines_ = {};
  // The first gap ends the walk: positions 1, 2 and 4 give two shown columns.
  for (int position = 1;; ++position) {
    TAttr* column = TextListFind(options->Columns, QString::number(position));
    if (!column) break;
    shown_.push_back(column);
  }
  const QString text = FieldText(options->UserFilter);
  // Without a filter text the rows keep the Enabled marks the host gave them.
  if (text.isEmpty()) return;
  const std::vector<TCondition> conditions = ParseFilterText(text);
  // Conditions beyond the number of lines get no line here, but they still act on the rows,
  // because the whole text is applied below.
  for (size_t i = 0; i < conditions.size() && i < lines_.size(); ++i) {
    TLine& line = lines_[i];
    for (TAttr* column : shown_)
      if (AttrValue(*column) == conditions[i].field) {
        line.column = column;
        break;
      }
    // A condition on a column that is not shown leaves its line unset. ApplyFilterText looks the
    // field up among all columns of the record, so the condition can still filter.
    if (!line.column) continue;
    // FillValues empties the line's value, so the stored value has to be assigned after it.
    FillValues(line);
    line.value = conditions[i].value;
    // The list holds each value once whatever its letter case: a stored value it holds in
    // another case selects that entry rather than showing beside it.
    const qsizetype listed = line.values.indexOf(line.value);
    // The view selects the value by its exact text in the list, so the value must be one of the
    // entries or be added to them.
    if (listed < 0 && !line.value.isEmpty()) {
      const auto same = std::find_if(line.values.begin(), line.values.end(), [&line](const QString& v) {
        return v.compare(line.value, Qt::CaseInsensitive) == 0;
      });
      // A value that no row holds goes to the end of the list, outside the sorted order, so that
      // the box can still show the stored condition.
      if (same != line.values.end()) line.value = *same;
      else line.values.append(line.value);
    }
  }
  ApplyFilterText(text);
}

// Collects the distinct cells of the line's column from all rows, those filtered out included, so
// the choices do not shrink with the filter in force. The line's former value is dropped, since it
// belonged to the former column.
void TTableFilter::FillValues(TLine& line) {
  line.values.clear();
  line.value.clear();
  if (!line.column) return;
  // Positions count from 1 and cells from 0: position 3 reads cells[2].
  const int index = PositionOf(*line.column, 1) - 1;
  for (RTableRow* row = options_->Rows; row; row = row->Next) {
    const QStringList cells = RowCells(*row);
    // Rows too short for the column are skipped. Empty cells give no entry, because an empty value
    // means that nothing is selected.
    if (index >= 0 && index < cells.size() && !cells[index].isEmpty()) AddSortedUnique(line.values, cells[index]);
  }
}

void TTableFilter::SetColumn(int line, TAttr* column) {
  lines_[line].column = column;
  FillValues(lines_[line]);
  // A new column has no value yet, so the rows and the stored text wait for SetValue. Removing the
  // column is complete in itself and is applied now.
  if (!column) ApplyLines();
}

void TTableFilter::SetValue(int line, const QString& value) {
  lines_[line].value = value;
  ApplyLines();
}

// Rebuilds the text from the lines that have both a column and a value, with a separator after
// each: "A=x¦B=y¦". Both arguments go into one arg call, so a "%2" inside a field name or value is
// not taken for a place marker. With no complete line the text is empty and every row is enabled.
void TTableFilter::ApplyLines() {
  QString text;
  for (const TLine& line : lines_)
    if (line.column && !line.value.isEmpty())
      text += QStringLiteral("%1=%2").arg(AttrValue(*line.column), line.value) + kCellSeparator;
  ApplyFilterText(text);
}

void TTableFilter::ApplyFilterText(const QString& text) {
  struct TTest {
    int cell;
    QString value;
  };
  // Fields are resolved to cell indexes once, ahead of the row loop, instead of for every row.
  std::vector<TTest> tests;
  for (const TCondition& condition : ParseFilterText(text)) {
    // An unknown field gives the index -1, and its condition then has no effect on the rows.
    const TAttr* column = FindAttrByValue(options_->Columns, condition.field);
    tests.push_back({column ? PositionOf(*column, 0) - 1 : -1, condition.value});
  }
  for (RTableRow* row = options_->Rows; row; row = row->Next) {
    // Each row starts as shown, which clears the result of the filter applied before.
    row->Enabled = 1;
    const QStringList cells = RowCells(*row);
    for (const TTest& test : tests)
      if (test.cell >= 0 && test.cell < cells.size() && !SameTextAscii(cells[test.cell], test.value)) {
        // One failed test hides the row, so the conditions combine as "and". For a column at
        // position 2 and the value "C", the row "A¦B" compares "B" with "C" and is hidden.
        row->Enabled = 0;
        break;
      }
  }
  SetFieldText(options_->UserFilter, text);
}

// Before Setup there is no record, and the result is empty.
std::vector<RTableRow*> TTableFilter::ShownRows() const {
  std::vector<RTableRow*> rows;
  for (RTableRow* row = options_ ? options_->Rows : nullptr; row; row = row->Next)
    if (row->Enabled != 0) rows.push_back(row);
  return rows;
}

TFormFiltraTabella::TFormFiltraTabella(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText(QStringLiteral("Filtra dati")));
  ListView = new QTreeWidget(this);
  ListView->setRootIsDecorated(false);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorting stays off so that the items keep the order of the row chain.
  ListView->setSortingEnabled(false);
  GroupBoxFilter = new QGroupBox(ResourceText(QStringLiteral("Impostazioni")), this);
  auto* grid = new QGridLayout(GroupBoxFilter);
  grid->addWidget(new QLabel(ResourceText(QStringLiteral("Colonna")), GroupBoxFilter), 0, 0);
  grid->addWidget(new QLabel(ResourceText(QStringLiteral("Valore")), GroupBoxFilter), 0, 1);
  for (int line = 0; line < TTableFilter::kLines; ++line) {
    ComboBoxCol[line] = new QComboBox(GroupBoxFilter);
    ComboBoxVal[line] = new QComboBox(GroupBoxFilter);
    ComboBoxCol[line]->setMaxVisibleItems(32);
    ComboBoxVal[line]->setMaxVisibleItems(32);
    ComboBoxCol[line]->setMinimumWidth(ScaleValue(160));
    ComboBoxVal[line]->setMinimumWidth(ScaleValue(160));
    ComboBoxVal[line]->setEnabled(false);
    grid->addWidget(ComboBoxCol[line], line + 1, 0);
    grid->addWidget(ComboBoxVal[line], line + 1, 1);
    // The lambda holds its own copy of the line number, so each box reports its own line. The
    // signal also fires when code fills a box, which is why the handlers test filling_.
    connect(ComboBoxCol[line], &QComboBox::currentIndexChanged, this, [this, line] { ColumnChanged(line); });
    connect(ComboBoxVal[line], &QComboBox::currentIndexChanged, this, [this, line] { ValueChanged(line); });
  }
  auto* buttonOk = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  auto* buttonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  buttonOk->setDefault(true);
  connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(GroupBoxFilter);
  bottom->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  bottom->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListView, 1);
  layout->addLayout(bottom);
  resize(ScaleValue(640), ScaleValue(420));
  setMinimumWidth(GroupBoxFilter->sizeHint().width() + ScaleValue(12));
  // Comes after the default size, so that a stored placement has the last word.
  RestoreFormPlacement(kPlacementKey, this, 0, 0, false, false);
}

TFormFiltraTabella::~TFormFiltraTabella() { SaveFormPlacement(kPlacementKey, this); }

void TFormFiltraTabella::Setup(RTableOptions* options) {
  THourGlass hourglass;
  // Filling the boxes changes their current index. The flag keeps those signals from reaching the
  // filter and overwriting the conditions just read from the record.
  filling_ = true;
  filter_.Setup(options);
  QStringList headers;
  for (TAttr* column : filter_.ShownColumns()) headers << TitleOf(AttrPrompt(*column));
  ListView->setHeaderLabels(headers);
  for (int i = 0; i < headers.size(); ++i) ListView->setColumnWidth(i, ScaleValue(150));
  for (int line = 0; line < TTableFilter::kLines; ++line) {
    ComboBoxCol[line]->clear();
    ComboBoxCol[line]->addItem(kNotSet);
    for (TAttr* column : filter_.ShownColumns())
      ComboBoxCol[line]->addItem(TitleOf(AttrPrompt(*column)), QVariant::fromValue(static_cast<void*>(column)));
    // The column entries must be in the box by now, since ShowLine finds the column by their item
    // data.
    ShowLine(line);
  }
  filling_ = false;
  RefreshList();
}

// The line's boxes as the filter holds them.
void TFormFiltraTabella::ShowLine(int line) {
  // Setup calls this with the flag already set. Restoring the earlier state, not false, keeps the
  // signals blocked for the lines still to be filled.
  const bool filling = filling_;
  filling_ = true;
  TAttr* column = filter_.Column(line);
  int index = 0;
  // Starts at 1 because entry 0 is the unset choice.
  for (int i = 1; i < ComboBoxCol[line]->count(); ++i)
    if (ComboBoxCol[line]->itemData(i).value<void*>() == column) index = i;
  ComboBoxCol[line]->setCurrentIndex(column ? index : 0);
  ComboBoxVal[line]->clear();
  ComboBoxVal[line]->addItems(filter_.Values(line));
  // An empty value is not in the list, so indexOf gives -1 and the box shows no selection.
  ComboBoxVal[line]->setCurrentIndex(static_cast<int>(filter_.Values(line).indexOf(filter_.Value(line))));
  ComboBoxVal[line]->setEnabled(column != nullptr);
  filling_ = filling;
}

void TFormFiltraTabella::ColumnChanged(int line) {
  // The test stands before the hourglass, so a signal raised while filling does not reset the
  // cursor under the method that is running.
  if (filling_) return;
  THourGlass hourglass;
  filter_.SetColumn(line, static_cast<TAttr*>(ComboBoxCol[line]->currentData().value<void*>()));
  // SetColumn has replaced the value list, so the line's boxes are filled again from the filter.
  ShowLine(line);
  RefreshList();
}

void TFormFiltraTabella::ValueChanged(int line) {
  if (filling_) return;
  THourGlass hourglass;
  filter_.SetValue(line, ComboBoxVal[line]->currentIndex() < 0 ? QString() : ComboBoxVal[line]->currentText());
  RefreshList();
}

void TFormFiltraTabella::RefreshList() {
  ListView->clear();
  for (RTableRow* row : filter_.ShownRows()) {
    auto* item = new QTreeWidgetItem(ListView, RowCells(*row));
    // The item points to the host's row, not to a copy, and is valid as long as the row chain is.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row)));
  }
  for (int i = 0; i < ListView->columnCount(); ++i) ListView->resizeColumnToContents(i);
}

}  // namespace qn::partkit
