// The suite's data grid and its extension.
#include "controls/extended_grid.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "common/forms/image_lists.h"
#include "common/forms/qn_dlg_form.h"

namespace qn {

namespace {

constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kReadOnlyRole = Qt::UserRole + 2;

// Every cell is painted by the extension.
class TExtDelegate : public QStyledItemDelegate {
 public:
  TExtDelegate(TExtendedGrid* ext, TExtGridView* grid) : QStyledItemDelegate(grid), ext_(ext), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ext_->PaintCell(*painter, option.rect, index.column() + 1, index.row() + 1,
                    (option.state & QStyle::State_Selected) != 0 || grid_->EditingRow(index.row() + 1));
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor && grid_->EditColor.isValid()) {
      QPalette palette = editor->palette();
      palette.setColor(QPalette::Base, grid_->EditColor);
      palette.setColor(QPalette::Window, grid_->EditColor);
      editor->setPalette(palette);
      editor->setAutoFillBackground(true);
      // The row is drawn as the edited one from now on.
      grid_->viewport()->update();
    }
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    QStyledItemDelegate::destroyEditor(editor, index);
    grid_->viewport()->update();
  }

 private:
  TExtendedGrid* ext_;
  TExtGridView* grid_;
};

}  // namespace

TExtGridView::TExtGridView(QWidget* parent) : QTableView(parent), cells_(new QStandardItemModel(this)) {
  setModel(cells_);
  verticalHeader()->hide();
}

QStandardItem* TExtGridView::Item(int col, int row, bool create) const {
  if (col < 1 || row < 1 || col > ColCount() || row > Rows()) return nullptr;
  QStandardItem* item = cells_->item(row - 1, col - 1);
  if (!item && create) {
    item = new QStandardItem;
    cells_->setItem(row - 1, col - 1, item);
  }
  return item;
}

void TExtGridView::SetCellText(int col, int row, const QString& text) {
  if (QStandardItem* item = Item(col, row, true)) item->setText(text);
}
QString TExtGridView::CellText(int col, int row) const {
  const QStandardItem* item = Item(col, row, false);
  return item ? item->text() : QString();
}

void TExtGridView::SetColReadOnly(int col, bool readOnly) {
  if (readOnly) readOnlyCols_.insert(col);
  else readOnlyCols_.erase(col);
}

bool TExtGridView::CellReadOnly(int col, int row) const {
  const QStandardItem* item = Item(col, row, false);
  return item && item->data(kReadOnlyRole).toBool();
}

void TExtGridView::SetCellReadOnly(int col, int row, bool readOnly) {
  if (QStandardItem* item = Item(col, row, true)) {
    item->setData(readOnly, kReadOnlyRole);
    item->setEditable(!readOnly);
  }
}

void* TExtGridView::CellData(int col, int row) const {
  const QStandardItem* item = Item(col, row, false);
  return item ? reinterpret_cast<void*>(item->data(kDataRole).value<quintptr>()) : nullptr;
}

void TExtGridView::SetCellData(int col, int row, void* data) {
  if (QStandardItem* item = Item(col, row, data != nullptr)) item->setData(QVariant::fromValue(quintptr(data)), kDataRole);
}

QRect TExtGridView::CellRect(int col, int row) const { return visualRect(cells_->index(row - 1, col - 1)); }

void TExtGridView::CellAt(const QPoint& point, int& col, int& row) const {
  const QModelIndex index = indexAt(point);
  col = index.isValid() ? index.column() + 1 : 0;
  row = index.isValid() ? index.row() + 1 : 0;
}

TExtendedGrid::TExtendedGrid(QObject* owner, TExtGridView* grid) : QObject(owner), FGrid(grid), FViewport(grid->viewport()) {
  grid->setItemDelegate(new TExtDelegate(this, grid));
  grid->SetRows(0);
  grid->setShowGrid(false);  // the delegate draws the vertical lines only
  grid->setWordWrap(false);
  grid->setFocusPolicy(Qt::StrongFocus);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->verticalScrollBar()->setTracking(true);
  SetBiColor(true);
  const int rowHeight = Scale(20);
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->horizontalHeader()->setDefaultSectionSize(rowHeight);
  grid->horizontalHeader()->setMinimumSectionSize(1);
  grid->horizontalHeader()->setFixedHeight(Scale(20));
  QFont heading(QStringLiteral("Segoe UI"));
  heading.setPixelSize(12);
  grid->horizontalHeader()->setFont(heading);
  grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #F5F5F5; border: none; }"));
  grid->viewport()->setMouseTracking(true);
  grid->viewport()->installEventFilter(this);
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex& previous) {
            CellChanged(previous.isValid() ? previous.column() + 1 : -1, previous.isValid() ? previous.row() + 1 : -1,
                        current.column() + 1, current.row() + 1);
          });
}

TExtendedGrid::~TExtendedGrid() = default;

int TExtendedGrid::Scale(int v) const { return ScaleByControl(v, FGrid); }

void TExtendedGrid::SetBiColor(bool value) {
  FBiColor = value;
  FGrid->AlternateColor = value ? QColor(232, 232, 232) : QColor();
  FGrid->viewport()->update();
}

TExtData* TExtendedGrid::ExtData(int dataCol, int dataRow, bool create) {
  auto* data = static_cast<TExtData*>(FGrid->CellData(dataCol, dataRow));
  if (data || !create) return data;
  FExtDataList.push_back(std::make_unique<TExtData>());
  data = FExtDataList.back().get();
  FGrid->SetCellData(dataCol, dataRow, data);
  return data;
}

const TExtBtn* TExtendedGrid::Definition(const QString& id) const {
  bool ok = false;
  const int key = id.toInt(&ok);
  if (!ok) return nullptr;
  const auto it = FDefBtnList.find(key);
  return it == FDefBtnList.end() ? nullptr : it->second.get();
}

void TExtendedGrid::DefineButton(int id, int imageNormal, int imageOver, const QString& hint, TExtClickEvent clickEvent) {
  auto button = std::make_unique<TExtBtn>();
  button->OnClick = std::move(clickEvent);
  button->Id = id;
  button->ImageNormal = imageNormal;
  button->ImageOver = imageOver;
  button->Hint = hint;
  FDefBtnList.emplace(id, std::move(button));
}

void TExtendedGrid::AddButton(int dataCol, int dataRow, int id) {
  TExtData* data = ExtData(dataCol, dataRow, true);
  if (!data) return;
  const QString text = QString::number(id);
  if (data->FBtnList.contains(text)) return;
  data->FBtnList << text;
  FGrid->SetCellReadOnly(dataCol, dataRow, true);
  if (FImageList) {
    const int needed = int(data->FBtnList.size()) * (FImageList->Width() + 2) + 2;
    if (FGrid->ColWidth(dataCol) < needed) FGrid->SetColWidth(dataCol, needed);
    RepaintCell(dataCol, dataRow);
  }
}

void TExtendedGrid::RemoveButton(int dataCol, int dataRow, int id) {
  TExtData* data = ExtData(dataCol, dataRow, true);
  if (data && data->FBtnList.removeOne(QString::number(id))) RepaintCell(dataCol, dataRow);
}

void TExtendedGrid::SwitchButton(int dataCol, int dataRow, int oldId, int newId) {
  TExtData* data = ExtData(dataCol, dataRow, true);
  const qsizetype at = data ? data->FBtnList.indexOf(QString::number(oldId)) : -1;
  if (at < 0) return;
  data->FBtnList[at] = QString::number(newId);
  RepaintCell(dataCol, dataRow);
}

void TExtendedGrid::RemoveButtons(int dataCol, int dataRow) {
  if (TExtData* data = ExtData(dataCol, dataRow, true)) data->FBtnList.clear();
  RepaintCell(dataCol, dataRow);
}

bool TExtendedGrid::ButtonExists(int dataCol, int dataRow, int id) {
  TExtData* data = ExtData(dataCol, dataRow, true);
  return data && data->FBtnList.contains(QString::number(id));
}

int TExtendedGrid::ButtonCount(int dataCol, int dataRow) {
  TExtData* data = ExtData(dataCol, dataRow, true);
  return data ? int(data->FBtnList.size()) : 0;
}

QObject* TExtendedGrid::GetGridData(int dataCol, int dataRow) {
  if (dataCol < 0 || dataRow < 0) return nullptr;
  TExtData* data = ExtData(dataCol, dataRow, true);
  return data ? data->FData : nullptr;
}

void TExtendedGrid::SetGridData(int dataCol, int dataRow, QObject* value) {
  if (TExtData* data = ExtData(dataCol, dataRow, true)) data->FData = value;
}

void TExtendedGrid::RepaintCell(int col, int row) {
  if (col > 0 && row > 0) FGrid->viewport()->update(FGrid->CellRect(col, row));
}

void TExtendedGrid::PaintCell(QPainter& painter, const QRect& rect, int dataCol, int dataRow, bool selected) {
  if (dataCol <= 0 || dataRow <= 0) return;
  QColor brush = FGrid->GridColor;
  if (selected && FGrid->SelectionColor != FGrid->GridColor) brush = FGrid->SelectionColor;
  else if (FBiColor && dataRow % 2 == 0 && FGrid->AlternateColor.isValid()) brush = FGrid->AlternateColor;
  painter.fillRect(rect, brush);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), FGrid->LineColor);
  const QRect inner = rect.adjusted(0, 0, -1, 0);
  const auto* data = static_cast<const TExtData*>(FGrid->CellData(dataCol, dataRow));
  if (data && !data->FBtnList.isEmpty() && FImageList) {
    const int w = FImageList->Width(), h = FImageList->Height();
    int left = inner.left() + 1;
    const int top = inner.top() + (inner.height() - h) / 2;
    for (const QString& id : data->FBtnList) {
      const TExtBtn* def = Definition(id);
      const bool hot = dataCol == FMouseCol && dataRow == FMouseRow && id == FBtnId;
      const int image = !def ? -1 : hot ? def->ImageOver : def->ImageNormal;
      const int shift = hot && FBtnDownId == FBtnId && def && def->OnClick ? 1 : 0;
      if (image >= 0 && image < FImageList->Count())
        painter.drawPixmap(left + shift, top + shift, FImageList->Icon(image).pixmap(w, h));
      left += w + 1;
    }
    return;
  }
  if (OnPaintCell) {
    OnPaintCell(painter, inner, dataCol, dataRow, selected);
    return;
  }
  painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
  painter.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, FGrid->CellText(dataCol, dataRow));
}

bool TExtendedGrid::HitTest(const QPoint& point, int& col, int& row, QString& id) const {
  id.clear();
  FGrid->CellAt(point, col, row);
  if (col <= 0 || row <= 0 || !FImageList) return false;
  const auto* data = static_cast<const TExtData*>(FGrid->CellData(col, row));
  if (!data) return false;
  const int offset = point.x() - (FGrid->CellRect(col, row).left() + 1);
  if (offset < 0) return false;
  const int index = offset / (FImageList->Width() + 1);
  if (index >= data->FBtnList.size()) return false;
  id = data->FBtnList[index];
  return true;
}

void TExtendedGrid::HotTrack(int col, int row, const QString& id, bool pressing) {
  if (col != FMouseCol || row != FMouseRow || id != FBtnId) {
    RepaintCell(FMouseCol, FMouseRow);
    FMouseCol = col;
    FMouseRow = row;
    FBtnId = id;
    const TExtBtn* def = Definition(id);
    const QString hint = def ? def->Hint : QString();
    QToolTip::hideText();
    FGrid->setToolTip(hint);
    if (!hint.isEmpty()) QToolTip::showText(QCursor::pos(), hint, FGrid);
    FBtnDownId.clear();
    RepaintCell(col, row);
  }
  // A press counts also where no move made the button hot first (a touch, a pen).
  if (pressing && FBtnDownId != FBtnId) {
    FBtnDownId = FBtnId;
    RepaintCell(col, row);
  }
}

bool TExtendedGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FViewport) return false;
  switch (event->type()) {
    case QEvent::Resize:
      // The viewport's own resize: the grid's comes before the viewport has its new width.
      UpdateColsSize();
      break;
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      int col = 0, row = 0;
      QString id;
      HitTest(at, col, row, id);
      HotTrack(col, row, id, false);
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      const QPoint at = mouse->position().toPoint();
      int col = 0, row = 0;
      FGrid->CellAt(at, col, row);
      if (col > 0 && row > 0 && (FGrid->ColReadOnly(col) || FGrid->CellReadOnly(col, row))) {
        FGrid->selectRow(row - 1);
        QString id;
        HitTest(at, col, row, id);
        HotTrack(col, row, id, true);
        return true;  // the row stays selected as a whole
      }
      QString id;
      HitTest(at, col, row, id);
      HotTrack(col, row, id, true);
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      int col = 0, row = 0;
      QString id;
      HitTest(mouse->position().toPoint(), col, row, id);
      const bool counts = !id.isEmpty() && col == FMouseCol && row == FMouseRow && id == FBtnId && id == FBtnDownId;
      int cellCol = 0, cellRow = 0;
      FGrid->CellAt(mouse->position().toPoint(), cellCol, cellRow);
      HotTrack(cellCol, cellRow, QString(), false);
      if (counts) {
        const TExtBtn* def = Definition(id);
        if (def && def->OnClick) def->OnClick(this, id.toInt(), col, row);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void TExtendedGrid::CellChanged(int oldCol, int oldRow, int newCol, int newRow) {
  if (FGrid->ColReadOnly(newCol) || FGrid->CellReadOnly(newCol, newRow)) FGrid->selectRow(newRow - 1);
  if (OnCellChanged) OnCellChanged(oldCol, oldRow, newCol, newRow);
}

void TExtendedGrid::Select(int dataCol, int dataRow) {
  if (dataCol < 1 || dataCol > FGrid->ColCount() || dataRow < 1 || dataRow > FGrid->Rows()) return;
  CellChanged(-1, -1, dataCol, dataRow);
}

void TExtendedGrid::SelectRow(int index, bool onlyOne) {
  if (index < 1 || index > FGrid->Rows()) return;
  // A row up to one screen below the top is brought to the middle; the grid stays where it
  // is for one further down.
  QScrollBar* bar = FGrid->verticalScrollBar();
  const int scrolled = bar->value();
  const int rowHeight = std::max(1, FGrid->verticalHeader()->defaultSectionSize());
  const int visible = int(std::lround(double(FGrid->viewport()->height()) / rowHeight));
  const int top = std::max(0, FGrid->rowAt(0)) + 1;
  const QModelIndex at = FGrid->model()->index(index - 1, 0);
  QItemSelectionModel* selection = FGrid->selectionModel();
  selection->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
  selection->select(at, (onlyOne ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                            QItemSelectionModel::Rows);
  if (index <= top + visible) {
    const int first = std::max(1, index - visible / 2);
    FGrid->scrollTo(FGrid->model()->index(first - 1, 0), QAbstractItemView::PositionAtTop);
  } else {
    bar->setValue(scrolled);
  }
}

void TExtendedGrid::Clear(int newRowsCount) {
  FGrid->clearSelection();
  FMouseCol = FMouseRow = -1;
  FBtnId.clear();
  FBtnDownId.clear();
  if (newRowsCount != 0) FGrid->SetRows(0);
  FGrid->SetRows(newRowsCount);
  if (newRowsCount == 0) FExtDataList.clear();
}

void TExtendedGrid::InsertRowEx(int dataRow) {
  // The cells of the rows below move down with their buttons and objects.
  FGrid->InsertRow(dataRow);
  for (int col = 1; col <= FGrid->ColCount(); ++col) FGrid->SetCellData(col, dataRow, nullptr);
}

void TExtendedGrid::SetColsAutoSize(const TExtCol& cols, const TExtCol& fixedCols) {
  FAutoCols = cols;
  FFixedCols = fixedCols;
}

void TExtendedGrid::UpdateColsSize() {
  if (FAutoCols.empty()) return;
  // The viewport is the width beside the row bar already: the bar is not taken off again.
  int used = 0;
  int k = 0;
  for (int col = 1; col <= FGrid->ColCount(); ++col) {
    if (!FGrid->ColVisible(col)) continue;
    if (FAutoCols.count(col)) ++k;
    else used += FGrid->ColWidth(col);
  }
  if (k == 0) return;
  const int each = (FGrid->viewport()->width() - used) / k;
  if (each <= 0) return;
  for (int col : FAutoCols)
    if (col >= 1 && col <= FGrid->ColCount() && FGrid->ColVisible(col)) FGrid->SetColWidth(col, each);
}

QString TExtendedGrid::ColSettings() const {
  QStringList pairs;
  for (int col = 1; col <= FGrid->ColCount(); ++col)
    if (!FFixedCols.count(col) && !FAutoCols.count(col)) pairs << QStringLiteral("%1=%2").arg(col).arg(FGrid->ColWidth(col));
  return pairs.join(u',');
}

void TExtendedGrid::SetColSettings(const QString& text) {
  for (const QString& pair : text.split(u',', Qt::SkipEmptyParts)) {
    const qsizetype eq = pair.indexOf(u'=');
    if (eq < 0) continue;
    bool okCol = false, okWidth = false;
    const int col = pair.left(eq).trimmed().toInt(&okCol);
    const int width = pair.mid(eq + 1).trimmed().toInt(&okWidth);
    if (okCol && okWidth && col >= 1 && col <= FGrid->ColCount() && width > 0) FGrid->SetColWidth(col, width);
  }
}

}  // namespace qn
