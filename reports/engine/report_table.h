// TReportTable: a grid of cells (title line, image, value) with spans, drawn on one band with
// the report's own memos, labels, images and line shapes; laid out once by the render, after
// which row heights still change the controls in place.
#pragma once

#include "reports/engine/quick_report.h"

#include <QFont>
#include <QImage>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace qn::reports {

class TReport;
class TReportTable;

enum class TCellAlignment {
  caTopLeft, caTopCenter, caTopRight, caCenterLeft, caCenterCenter, caCenterRight,
  caBottomLeft, caBottomCenter, caBottomRight
};

class TReportCell {
 public:
  TReportCell(TReportTable* owner, int row, int col);
  virtual ~TReportCell() = default;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled) { FEnabled = enabled; }
  const QFont& Font() const;
  void SetFont(const QFont& font) { FFont = font; }
  const QFont& TitleFont() const;
  void SetTitleFont(const QFont& font) { FTitleFont = font; }
  double Top() const;
  double Left() const;
  double Right() const;
  double Bottom() const;
  double Height() const { return Bottom() - Top(); }
  double Width() const { return Right() - Left(); }
  // Enables the value memo, the shape and the title label only when visible and H > 0.
  void SetHeight(double height);
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& title);
  const QString& Value() const { return FValue; }
  void SetValue(const QString& value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible) { FVisible = visible; }
  int ExpandCols() const { return FExpandCols; }
  void SetExpandCols(int count);
  int ExpandRows() const { return FExpandRows; }
  void SetExpandRows(int count);
  double ImageWidth() const { return FImageWidth; }
  void SetImageWidth(double width);
  // Nil without an image control.
  const QImage* Image() const;
  void SetImage(const QImage* image);
  // Moves the memo and the title label to the cell's place in the table.
  void Resize();
  void Layout(double x, double y);

  TQRMemo* MemoValue() const { return FMemoValue; }
  TQRLabel* LabelTitle() const { return FLabelTitle; }
  TQRImage* ImageControl() const { return FQRImage; }

  TReportTable* FOwner;
  int Col, Row;
  TCellAlignment Alignment = TCellAlignment::caTopLeft;
  Qt::Alignment TitleAligment = Qt::AlignHCenter;
  int Rotation = 0;
  int Color = clNone, TitleColor = clNone;
  TQRShape* FTopLine = nullptr;     // top border of the cell's column, set by the render
  TQRShape* FBottomLine = nullptr;  // bottom border of the cell's column

 private:
  friend class TReportTable;
  int FRenderId = 0;          // merge group; 0 not yet grouped
  bool FRenderNeeded = false;  // this cell draws its group
  std::optional<QFont> FFont, FTitleFont;  // own fonts; the table's while unset
  QString FTitle, FValue;
  bool FVisible = true;
  int FExpandCols = 1, FExpandRows = 1;
  TQRImage* FQRImage = nullptr;
  double FImageWidth = 0;
  bool FEnabled = true;
  TQRMemo* FMemoValue = nullptr;
  TQRLabel* FLabelTitle = nullptr;
};

class TReportTable {
 public:
  TReportTable(TReport* owner, TQRBand* band);
  TReportTable(const TReportTable&) = delete;
  TReportTable& operator=(const TReportTable&) = delete;
  virtual ~TReportTable() = default;

  TReport* Owner() const { return FOwner; }
  TQRBand* Band() const { return FBand; }
  virtual void SetBand(TQRBand* band) { FBand = band; }

  int RowCount() const { return FRowCount; }
  void SetRowCount(int count);
  int ColCount() const { return FColCount; }
  void SetColCount(int count);
  double DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(double width);
  double DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(double height);
  double DefaultRowsHeight(int row) const;
  void SetDefaultRowsHeight(int row, double height);
  double ColWidths(int col) const;
  void SetColWidths(int col, double width);
  double RowHeights(int row) const;
  void SetRowHeights(int row, double height);
  double RowsHeight() const;
  void SetRowsHeight(double height);
  double CellPadding() const { return FCellPadding; }
  void SetCellPadding(double padding) { FCellPadding = padding; }
  int NotDrawHorzLineFrom() const { return FNotDrawHorzLineFrom; }
  void SetNotDrawHorzLineFrom(int row) { FNotDrawHorzLineFrom = row; }
  bool TopLine() const { return FTopLine; }
  void SetTopLine(bool visible);
  double Top() const { return Size.top(); }
  void SetTop(double y);
  double Left() const { return FLeft; }
  void SetLeft(double x);
  QFont Font, TitleFont;
  int Color = clNone, TitleColor = clNone;
  int BorderColor = clBlack, BorderThickness = 1;
  bool TableRendered() const { return FTableRendered; }

  // Nil outside the grid; created on first use.
  TReportCell* Cells(int row, int col);
  void ClearValues(int fromRow, int fromCol);
  void HideEmptyRows(int fromRow, int fromCol);
  void HideRows(int fromRow);
  void ShowRows(int fromRow);
  void ExactRowHeight(int row, int col);
  // Lays the table out once; later calls do nothing.
  void Render();

  const std::vector<std::vector<TQRShape*>>& VerticalLines() const { return FVerticalLines; }
  const std::vector<TQRShape*>& HorizontalLines() const { return FHorizontalLines; }
  // Table rectangle in millimetres (left, top, width, height).
  QRectF Size;

 private:
  friend class TReportCell;
  double SpanWidth(const TReportCell& cell) const;
  double SpanHeight(const TReportCell& cell) const;
  void ComputeSize();
  TQRShape* AddLine(double x, double y, double w, double h, TQRShapeType type);

  TReport* FOwner;
  TQRBand* FBand;
  int FRowCount = 1, FColCount = 1;
  std::vector<double> FColWidths, FRowHeights, FDefaultRowsHeight;
  double FDefaultRowHeight = 10, FDefaultColWidth = 10, FCellPadding = 1;
  int FNotDrawHorzLineFrom = -1;
  bool FTableRendered = false;
  double FLeft = 0;
  std::vector<std::vector<TQRShape*>> FVerticalLines;  // per row; shapes owned by the band
  std::vector<TQRShape*> FHorizontalLines;             // owned by the band
  bool FTopLine = true;
  std::vector<std::vector<std::unique_ptr<TReportCell>>> FColsData;  // per column, cells by row
};

}  // namespace qn::reports
