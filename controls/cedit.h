// The numeric edits of the suite's dialogs: TCEdit holds a number shown through a display
// format (negative values in their own colour), typed as digits, a minus sign and the
// decimal separator; TCEditUpDown adds an up-down button that steps it; TCEditComboBox is a
// drop-down list of preset values whose text part is a TCEdit.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <vector>

namespace qn {

class TCEdit : public QLineEdit {
 public:
  explicit TCEdit(QWidget* owner = nullptr);

  double Value() const { return fieldValue_; }
  virtual void SetValue(double value);
  QString DisplayFormat() const { return dispFormat_; }
  void SetDisplayFormat(const QString& format);
  QChar DecSeparator() const { return decSeparator_; }
  void SetDecSeparator(QChar separator);
  int DecimalPlaces() const { return decimalPlaces_; }
  virtual void SetDecimalPlaces(int places);
  QColor PosColor() const { return posColor_; }
  void SetPosColor(const QColor& color);
  QColor NegColor() const { return negColor_; }
  void SetNegColor(const QColor& color);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  // The range holds unless both limits are 0, and only while MinValue <= MaxValue.
  bool RangeActive() const;
  // The colour the text is shown in now.
  QColor TextColor() const;

  // After every change of the text (typed or set).
  std::function<void(TCEdit*)> OnChange;

  // Text from the value; value from the text.
  void Format();
  void Parse();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  virtual void Changed();
  void SetTextQuietly(const QString& text);

  double fieldValue_ = 0;

 private:
  QString previousText_;
  QChar decSeparator_;
  QString dispFormat_ = QStringLiteral("#,###.##;(#,###.##);0");
  int decimalPlaces_ = 2;
  QColor posColor_;
  QColor negColor_ = Qt::red;
  double maxValue_ = 0;
  double minValue_ = 0;
  bool settingText_ = false;
};

// The up-down button of TCEditUpDown: a position stepped by Increment between two limits.
class TUpDown : public QWidget {
 public:
  explicit TUpDown(QWidget* parent);
  int Position() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  int Min = 0, Max = 100, Increment = 1;
  // Steps up (or down) and reports the click.
  void Click(bool up);
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int position_ = 0;
};

class TCEditUpDown : public TCEdit {
 public:
  explicit TCEditUpDown(QWidget* owner = nullptr);
  ~TCEditUpDown() override;

  void SetValue(double value) override;
  void SetDecimalPlaces(int places) override;
  int Increment() const { return upDown_ ? upDown_->Increment : 1; }
  void SetIncrement(int increment);
  void SetReadOnly(bool readOnly);
  TUpDown* UpDown() const { return upDown_; }
  // Places the up-down beside the edit and sets its limits from the range.
  void PlaceUpDown();
  void UpdateLimits();

 protected:
  void Changed() override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TUpDown* upDown_ = nullptr;
  bool created_ = false;  // shown once: the range and limits were settled
};

// The preset values of a TCEditComboBox, ascending, without duplicates.
class TCEditComboBox;
class TValues {
 public:
  explicit TValues(TCEditComboBox* owner = nullptr) : owner_(owner) {}
  int Add(double value);
  // The removed value's former position; -1 when it is not there.
  int Remove(double value);
  void Clear() { values_.clear(); }
  int Count() const { return static_cast<int>(values_.size()); }
  double operator[](int i) const { return values_[static_cast<size_t>(i)]; }

 private:
  TCEditComboBox* owner_;
  std::vector<double> values_;
};

class TCEditComboBox : public QComboBox {
 public:
  explicit TCEditComboBox(QWidget* owner = nullptr);

  TCEdit* CEdit() const { return cedit_; }
  TValues& Values() { return values_; }
  double Value() const { return cedit_->Value(); }
  void SetValue(double value) { cedit_->SetValue(value); }
  void SetDisplayFormat(const QString& format) { cedit_->SetDisplayFormat(format); }
  void SetDecimalPlaces(int places) { cedit_->SetDecimalPlaces(places); }
  void SetMaxValue(double value) { cedit_->SetMaxValue(value); }
  void SetMinValue(double value) { cedit_->SetMinValue(value); }
  void SetNegColor(const QColor& color);
  void Clear();
  // The list lines from the values; the line of the current value selected.
  void RefreshList();
  // Selects line `index` and takes its value.
  void SetItemIndex(int index);
  std::function<void(TCEditComboBox*)> OnBeforeSelect;
  std::function<void(TCEditComboBox*)> OnChange;

  void showPopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TValues;
  TCEdit* cedit_;
  TValues values_;
  QColor negColor_ = Qt::red;
};

}  // namespace qn
