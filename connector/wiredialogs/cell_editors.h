// How the grids of the wire dialogs edit a cell: cells painted by the grid's extension, a
// cell with choices in an editable drop-down, a cell with a button ("…") whose click may
// change the text being edited.
#pragma once

#include <QIcon>
#include <QStringList>
#include <QStyledItemDelegate>

namespace qn {

class TExtendedGrid;

// What a window offers for its grid's cells (data columns and rows from 1).
class TCellEditSource {
 public:
  virtual ~TCellEditSource() = default;
  // The choices of a cell's drop-down; none: the cell is a plain text.
  virtual QStringList CellChoices(int dataCol, int dataRow) { return {}; }
  // How many rows a cell's drop-down shows at most.
  virtual int CellChoiceRows() const { return 24; }
  // Whether the cell's editor has a button, and what a click does with the text being
  // edited: true when it changed it.
  virtual bool HasCellButton(int dataCol, int dataRow) const { return false; }
  virtual bool GridButtonClick(int dataCol, int dataRow, QString& text) { return false; }
};

class TCellEditDelegate : public QStyledItemDelegate {
 public:
  TCellEditDelegate(QObject* owner, TCellEditSource* source, TExtendedGrid* ext)
      : QStyledItemDelegate(owner), FSource(source), FExt(ext) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TCellEditSource* FSource;
  TExtendedGrid* FExt;
};

// The "…" of a cell's button.
QIcon EllipsisIcon();

}  // namespace qn
