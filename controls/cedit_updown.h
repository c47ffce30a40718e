// A numeric edit with an up-down button: a value between MinValue and MaxValue shown with
// DecimalPlaces decimals. It is the counter of dialogs laid out by Qt's layouts, which step
// whole positive counts: the numeric edit of controls/cedit.h places its up-down by hand
// beside itself, and its display format and negative colour have nothing to show there.
#pragma once

#include <QDoubleSpinBox>

namespace qn {
// A namespace of its own: the numeric edit of controls/cedit.h has the same name, and a
// module that links both must not merge their inline members and tables.
inline namespace spin_box {

class TCEditUpDown : public QDoubleSpinBox {
 public:
  explicit TCEditUpDown(QWidget* parent = nullptr) : QDoubleSpinBox(parent) {
    setDecimals(0);
    setRange(0, 9999);
    setSingleStep(1);
  }
  double Value() const { return value(); }
  void SetValue(double v) { setValue(v); }
  void SetMinValue(double v) { setMinimum(v); }
  void SetMaxValue(double v) { setMaximum(v); }
  void SetDecimalPlaces(int n) { setDecimals(n); }
  // The value as the nearest whole number.
  int IntValue() const { return qRound(value()); }
};

}  // namespace spin_box
}  // namespace qn
