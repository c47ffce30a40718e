// The default popup container of the cell list.
#include "controls/cell_list_popup_cntnr.h"

#include <QResizeEvent>

namespace qn {

TCLPopupCntnr::TCLPopupCntnr(QWidget* parent) : TCLCustomPopupCntnr(parent), shape1_(new TShape(this)) {
  resize(156, 108);
  shape1_->SetBrushColor(Qt::yellow);
  shape1_->SetPenVisible(false);
  shape1_->setGeometry(rect());
  shape1_->lower();
}

void TCLPopupCntnr::ApplyColors() {
  if (cell_ && cell_->CellList()) shape1_->SetBrushColor(cell_->CellList()->SelectionColor());
}

void TCLPopupCntnr::resizeEvent(QResizeEvent* event) {
  TCLCustomPopupCntnr::resizeEvent(event);
  shape1_->setGeometry(rect());
}

}  // namespace qn
