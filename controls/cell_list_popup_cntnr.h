// The cell list's default popup container: a borderless form whose background shape takes
// the list's selection colour, so that it shows as a frame of that colour around its popup.
#pragma once

#include "controls/qn_cell_list.h"

namespace qn {

class TCLPopupCntnr : public TCLCustomPopupCntnr {
  Q_OBJECT
 public:
  explicit TCLPopupCntnr(QWidget* parent);
  void ApplyColors() override;
  TShape* Shape1() const { return shape1_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TShape* shape1_;  // fills the container; a child, so freed with it
};

}  // namespace qn
