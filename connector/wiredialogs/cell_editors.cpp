// Cell editors of the wire dialogs' grids.
#include "connector/wiredialogs/cell_editors.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "controls/extended_grid.h"

namespace qn {

QIcon EllipsisIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  for (int x : {3, 7, 11}) p.fillRect(x, 11, 2, 2, QColor(40, 40, 40));
  return QIcon(QPixmap::fromImage(image));
}

void TCellEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  FExt->PaintCell(*painter, option.rect, index.column() + 1, index.row() + 1,
                  (option.state & QStyle::State_Selected) != 0);
}

QWidget* TCellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  const int col = index.column() + 1, row = index.row() + 1;
  if (FSource->HasCellButton(col, row)) {
    auto* edit = new QLineEdit(parent);
    QAction* button = edit->addAction(EllipsisIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("CellButton"));
    // A text chosen through the button is the cell's value at once: committed, the editor closed.
    auto* self = const_cast<TCellEditDelegate*>(this);
    QObject::connect(button, &QAction::triggered, edit, [self, source = FSource, edit, col, row] {
      QString text = edit->text();
      if (!source->GridButtonClick(col, row, text)) return;
      edit->setText(text);
      emit self->commitData(edit);
      emit self->closeEditor(edit);
    });
    return edit;
  }
  const QStringList choices = FSource->CellChoices(col, row);
  if (choices.isEmpty()) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setMaxVisibleItems(FSource->CellChoiceRows());
  combo->addItems(choices);
  return combo;
}

void TCellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setEditText(index.data().toString());
  else QStyledItemDelegate::setEditorData(editor, index);
}

void TCellEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) model->setData(index, combo->currentText());
  else QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace qn
