// The suite's data grid and its extension: alternating row colours, image buttons inside
// cells (hot and pressed states, hints, click events), an object per cell, whole-row
// selection on read-only cells, columns that share the free width and column widths kept as
// a text. Cells are numbered as the dialogs see them: DataCol and DataRow from 1.
#pragma once

#include <QColor>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qn {

class TCustomImageList;

// The grid: a table view over its own cells, with read-only columns and cells.
class TExtGridView : public QTableView {
 public:
  explicit TExtGridView(QWidget* parent = nullptr);

  int ColCount() const { return cells_->columnCount(); }
  void SetColCount(int count) { cells_->setColumnCount(count); }
  int Rows() const { return cells_->rowCount(); }
  void SetRows(int count) { cells_->setRowCount(count); }
  void InsertRow(int dataRow) { cells_->insertRow(dataRow - 1); }
  void SetCellText(int col, int row, const QString& text);
  QString CellText(int col, int row) const;

  bool ColReadOnly(int col) const { return readOnlyCols_.count(col) > 0; }
  void SetColReadOnly(int col, bool readOnly);
  bool CellReadOnly(int col, int row) const;
  void SetCellReadOnly(int col, int row, bool readOnly);
  void* CellData(int col, int row) const;
  void SetCellData(int col, int row, void* data);

  QRect CellRect(int col, int row) const;  // in the viewport
  // The cell under a viewport point; 0, 0 when none.
  void CellAt(const QPoint& point, int& col, int& row) const;
  int ColWidth(int col) const { return columnWidth(col - 1); }
  void SetColWidth(int col, int width) { setColumnWidth(col - 1, width); }
  bool ColVisible(int col) const { return !isColumnHidden(col - 1); }

  QColor GridColor = Qt::white;
  QColor AlternateColor;                        // invalid: none
  QColor SelectionColor = QColor(51, 153, 255);
  QColor EditColor;                             // the background of a cell being edited; invalid: the editor's own
  QColor LineColor = QColor(224, 224, 224);

 private:
  QStandardItem* Item(int col, int row, bool create) const;
  QStandardItemModel* cells_;
  std::set<int> readOnlyCols_;
};

using TExtClickEvent = std::function<void(QObject* sender, int buttonId, int dataCol, int dataRow)>;
using TExtCellChanged = std::function<void(int oldCol, int oldRow, int newCol, int newRow)>;
using TExtPaintCell = std::function<void(QPainter& painter, const QRect& rect, int dataCol, int dataRow, bool selected)>;

struct TExtBtn {
  TExtClickEvent OnClick;
  int Id = 0;
  int ImageNormal = -1, ImageOver = -1, ImageDown = -1;
  QString Hint;
};

struct TExtData {
  QStringList FBtnList;       // button ids in display order
  QObject* FData = nullptr;   // the caller's, not owned
};

using TExtCol = std::set<int>;

class TExtendedGrid : public QObject {
 public:
  TExtendedGrid(QObject* owner, TExtGridView* grid);
  ~TExtendedGrid() override;

  TExtGridView* Grid() const { return FGrid; }
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* list) { FImageList = list; }
  bool GridReadOnly() const { return FGridReadOnly; }
  void SetGridReadOnly(bool value) { FGridReadOnly = value; }
  bool BiColor() const { return FBiColor; }
  void SetBiColor(bool value);
  TExtCellChanged OnCellChanged;
  TExtPaintCell OnPaintCell;

  void DefineButton(int id, int imageNormal, int imageOver, const QString& hint, TExtClickEvent clickEvent);
  void AddButton(int dataCol, int dataRow, int id);
  void RemoveButton(int dataCol, int dataRow, int id);
  void SwitchButton(int dataCol, int dataRow, int oldId, int newId);
  void RemoveButtons(int dataCol, int dataRow);
  bool ButtonExists(int dataCol, int dataRow, int id);
  int ButtonCount(int dataCol, int dataRow);

  void SelectRow(int index, bool onlyOne);
  void Select(int dataCol, int dataRow);
  void Clear(int newRowsCount);
  void InsertRowEx(int dataRow);
  void UpdateColsSize();
  void SetColsAutoSize(const TExtCol& cols, const TExtCol& fixedCols);

  QObject* GetGridData(int dataCol, int dataRow);
  void SetGridData(int dataCol, int dataRow, QObject* value);
  QString ColSettings() const;
  void SetColSettings(const QString& text);

  // The hot button, for tests and the painter.
  int MouseCol() const { return FMouseCol; }
  int MouseRow() const { return FMouseRow; }
  const QString& BtnId() const { return FBtnId; }
  // Paints one cell as the grid shows it.
  void PaintCell(QPainter& painter, const QRect& rect, int dataCol, int dataRow, bool selected);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TExtData* ExtData(int dataCol, int dataRow, bool create);
  const TExtBtn* Definition(const QString& id) const;
  bool HitTest(const QPoint& point, int& col, int& row, QString& id) const;
  void HotTrack(int col, int row, const QString& id, bool pressing);
  void RepaintCell(int col, int row);
  void CellChanged(int oldCol, int oldRow, int newCol, int newRow);
  int Scale(int v) const;

  TExtGridView* FGrid;
  QWidget* FViewport;  // the grid's, kept: the filter sees it while the grid is destroyed
  TCustomImageList* FImageList = nullptr;
  std::vector<std::unique_ptr<TExtData>> FExtDataList;
  bool FBiColor = false;
  int FMouseCol = -1, FMouseRow = -1;
  QString FBtnId, FBtnDownId;
  TExtCol FAutoCols, FFixedCols;
  std::multimap<int, std::unique_ptr<TExtBtn>> FDefBtnList;
  bool FGridReadOnly = false;
};

}  // namespace qn
