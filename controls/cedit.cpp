// The numeric edits.
#include "controls/cedit.h"

#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <cmath>

namespace qn {

namespace {

// The process's thousands separator, unless it is the control's decimal separator: then the
// text could not be read back, and the other of "." and "," stands in.
QChar ThousandsFor(QChar decimal) {
  const QChar process = FormatSettings().ThousandSeparator;
  if (process != decimal) return process;
  return decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

double Scale(int places) { return std::pow(10.0, places); }

}  // namespace

// TCEdit

TCEdit::TCEdit(QWidget* owner) : QLineEdit(owner), decSeparator_(FormatSettings().DecimalSeparator) {
  posColor_ = palette().color(QPalette::Text);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  resize(121, 21);
  // The handler looks at settingText_ so that text written by Format is not parsed back: the
  // display format may round, and the value would lose digits. Text from typing, pasting or a
  // plain setText is parsed first and reported second, so OnChange reads the new value.
  connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
    if (settingText_) return;
    Parse();
    Changed();
  });
  // Needs posColor_ and decSeparator_ already set, since it uses both.
  Format();
}

void TCEdit::Changed() {
  if (OnChange) OnChange(this);
}

// setText emits textChanged before it returns, so the flag covers the handler's whole run.
void TCEdit::SetTextQuietly(const QString& text) {
  settingText_ = true;
  setText(text);
  settingText_ = false;
}

// Limits 0 and 100 are a range; 0 and 0, or 10 and 0, are not, and then SetValue and Parse take
// values of any size.
bool TCEdit::RangeActive() const { return !(minValue_ == 0 && maxValue_ == 0) && minValue_ <= maxValue_; }

QColor TCEdit::TextColor() const { return palette().color(QPalette::Text); }

// The separators are the control's own; the module's settings stay as they are.
void TCEdit::Format() {
  // Works from fieldValue_ alone, so whatever was typed but not understood by Parse disappears
  // here.
  SetTextQuietly(FormatFloat(dispFormat_, fieldValue_, decSeparator_, ThousandsFor(decSeparator_)));
  QPalette pal = palette();
  pal.setColor(QPalette::Text, fieldValue_ < 0 ? negColor_ : posColor_);
  setPalette(pal);
}

// Keeps only digits and the decimal separator, so thousands separators and brackets drop out, and
// takes the sign from a minus or an opening bracket anywhere in the text. With "." as decimal
// separator, "(1,234.50)" leaves "1234.50" and gives -1234.5. The text itself is not rewritten,
// which leaves the cursor alone during typing.
void TCEdit::Parse() {
  const QString source = text();
  const bool negative = source.contains(QLatin1Char('-')) || source.contains(QLatin1Char('('));
  QString digits;
  for (QChar c : source.left(255))
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decSeparator_) digits += c;
  // An emptied edit counts as 0, not as an error.
  if (digits.isEmpty()) digits = QStringLiteral("0");
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = decSeparator_;
  double value;
  // On failure fieldValue_ keeps its last value and the text stays as typed.
  if (!TryStrToFloat(digits, value, settings)) {
    QApplication::beep();
    return;
  }
  if (negative) value = -value;
  if (RangeActive()) {
    // Nearly one unit of the last decimal: with 2 places 0.01 - 0.001 = 0.009. Under a maximum of
    // 100, 100.005 is kept as it is, while 100.02 becomes 100.
    const float tolerance = static_cast<float>(std::pow(10.0, -decimalPlaces_) - std::pow(10.0, -(decimalPlaces_ + 1)));
    if (value < minValue_ - tolerance) value = minValue_;
    if (value > maxValue_ + tolerance) value = maxValue_;
  }
  fieldValue_ = value;
}

// A value outside an active range is ignored, not clamped: with 0 to 100, setting 150 changes
// nothing. Format writes the text quietly, so OnChange is not called from here.
void TCEdit::SetValue(double value) {
  if (value == fieldValue_) return;
  if (RangeActive() && (value < minValue_ || value > maxValue_)) return;
  fieldValue_ = value;
  Format();
}

void TCEdit::SetDisplayFormat(const QString& format) {
  if (format == dispFormat_) return;
  dispFormat_ = format;
  Format();
}

// The text is built anew from the value, so text with the old separator is never read with the new
// one.
void TCEdit::SetDecSeparator(QChar separator) {
  if (separator == decSeparator_) return;
  decSeparator_ = separator;
  Format();
}

// Sets the tolerance in Parse and the scale of an up-down; the decimals shown come from the
// display format.
void TCEdit::SetDecimalPlaces(int places) {
  if (places == decimalPlaces_) return;
  decimalPlaces_ = places;
  Format();
}

void TCEdit::SetPosColor(const QColor& color) {
  if (color == posColor_) return;
  posColor_ = color;
  Format();
}

void TCEdit::SetNegColor(const QColor& color) {
  if (color == negColor_) return;
  negColor_ = color;
  Format();
}

void TCEdit::SetMaxValue(double value) {
  // The limit is stored first because SetValue checks against it. With a minimum of 0 and a value
  // of 50, a maximum of 20 makes SetValue(20) pass and the value follow the limit down.
  maxValue_ = value;
  if (value < fieldValue_) SetValue(value);
}

void TCEdit::SetMinValue(double value) {
  // Also pulls the value while the range is not active yet: with both limits and the value 0, a
  // minimum of 10 exceeds the maximum, so SetValue(10) is not checked and is taken.
  minValue_ = value;
  if (value > fieldValue_) SetValue(value);
}

void TCEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Not a quiet write: the restored text is parsed, so the value goes back along with it.
    setText(previousText_);
    // The form's Cancel button still reacts.
    event->ignore();
    return;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Takes the value but leaves the text unformatted until the focus goes.
    Parse();
    return;
  }
  if (event->key() == Qt::Key_Backspace || event->text().isEmpty() || !event->text()[0].isPrint()) {
    QLineEdit::keyPressEvent(event);  // editing and cursor keys
    return;
  }
  QChar c = event->text()[0];
  // The point key types the control's decimal separator, also where that is a comma.
  if (c == QLatin1Char('.')) c = decSeparator_;
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digit && c != QLatin1Char('-') && c != decSeparator_) return;
  // Replaces a selection and emits textChanged, which parses the new text.
  insert(QString(c));
}

void TCEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The text that Escape goes back to.
  previousText_ = text();
  // Delayed until the current event is over: a mouse press that brings the focus would otherwise
  // set the cursor afterwards and undo the selection.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TCEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Format();
  previousText_ = text();
}

// TUpDown

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

// OnClick is called even when the position stays at a limit. With position 98, Increment 5 and Max
// 100 the result is 100.
void TUpDown::Click(bool up) {
  const int next = position_ + (up ? Increment : -Increment);
  // std::clamp requires its lower bound not to exceed the upper, so Min and Max are sorted first.
  position_ = std::clamp(next, std::min(Min, Max), std::max(Min, Max));
  if (OnClick) OnClick();
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  // The lower half takes the odd pixel: a height of 21 gives 10 and 11.
  const QRect upper(0, 0, width(), height() / 2), lower(0, height() / 2, width(), height() - height() / 2);
  option.rect = upper;
  style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &option, &painter, this);
  option.rect = lower;
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
  if (isEnabled()) Click(event->position().y() < height() / 2.0);
}

// TCEditUpDown

TCEditUpDown::TCEditUpDown(QWidget* owner) : TCEdit(owner), upDown_(new TUpDown(owner)) {
  upDown_->setObjectName(QStringLiteral("SubUpDown"));
  // The position is turned back into a value: 125 with 2 places gives 1.25.
  upDown_->OnClick = [this] {
    setFocus();
    SetValue(upDown_->Position() / Scale(DecimalPlaces()));
  };
  // The up-down is a child of the owner, not of the edit, so the owner may destroy it first. The
  // pointer is then cleared, which is why the methods here test it.
  connect(upDown_, &QObject::destroyed, this, [this] { upDown_ = nullptr; });
  SetMaxValue(100);
  UpdateLimits();
  PlaceUpDown();
}

TCEditUpDown::~TCEditUpDown() {
  // As a sibling widget the up-down would outlive the edit, with an OnClick that refers to it.
  if (upDown_) {
    upDown_->OnClick = nullptr;
    delete upDown_;
  }
}

void TCEditUpDown::UpdateLimits() {
  if (!upDown_) return;
  const double scale = Scale(DecimalPlaces());
  // Fractions below one step are cut off towards zero: 2.5 with 0 places becomes 2.
  upDown_->Min = static_cast<int>(std::trunc(MinValue() * scale));
  upDown_->Max = static_cast<int>(std::trunc(MaxValue() * scale));
  upDown_->SetPosition(static_cast<int>(std::trunc(Value() * scale)));
}

void TCEditUpDown::PlaceUpDown() {
  if (!upDown_) return;
  const int ppi = screen() ? static_cast<int>(screen()->logicalDotsPerInch()) : 96;
  // The extra width grows with the resolution: 2 pixels at 96 dpi, 3 at 144.
  const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * ppi / 96;
  // x() and y() are in the parent's coordinates, so both widgets must share one parent. setParent
  // hides the up-down; showEvent shows it again.
  if (upDown_->parentWidget() != parentWidget()) upDown_->setParent(parentWidget());
  upDown_->setGeometry(x() + this->width(), y(), width, height());
  upDown_->setEnabled(isEnabled() && !isReadOnly());
}

void TCEditUpDown::SetValue(double value) {
  TCEdit::SetValue(value);
  // Uses Value(), not the argument, because the base may have refused the new value.
  if (upDown_) upDown_->SetPosition(static_cast<int>(std::trunc(Value() * Scale(DecimalPlaces()))));
}

void TCEditUpDown::SetDecimalPlaces(int places) {
  TCEdit::SetDecimalPlaces(places);
  // The positions are counted in units of the last decimal, so other places mean other limits: a
  // maximum of 100 is 10000 with 2 places and 100 with none.
  UpdateLimits();
  SetValue(Value());
}

void TCEditUpDown::SetIncrement(int increment) {
  if (upDown_) upDown_->Increment = increment;
}

void TCEditUpDown::SetReadOnly(bool readOnly) {
  setReadOnly(readOnly);
  PlaceUpDown();
}

void TCEditUpDown::Changed() {
  // The position is moved before OnChange runs, so that the next click steps from the typed value.
  if (upDown_) upDown_->SetPosition(static_cast<int>(std::trunc(Value() * Scale(DecimalPlaces()))));
  TCEdit::Changed();
}

void TCEditUpDown::moveEvent(QMoveEvent* event) {
  TCEdit::moveEvent(event);
  PlaceUpDown();
}
void TCEditUpDown::resizeEvent(QResizeEvent* event) {
  TCEdit::resizeEvent(event);
  PlaceUpDown();
}
void TCEditUpDown::changeEvent(QEvent* event) {
  TCEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange ||
      event->type() == QEvent::ParentChange)
    PlaceUpDown();
}
void TCEditUpDown::showEvent(QShowEvent* event) {
  TCEdit::showEvent(event);
  if (!created_) {
    // The window is made: the value into the range, then the up-down's limits from it. An
    // edit without a range keeps the limits its owner gave the up-down.
    created_ = true;
    if (RangeActive()) {
      if (fieldValue_ > MaxValue()) fieldValue_ = MaxValue();
      else if (fieldValue_ < MinValue()) fieldValue_ = MinValue();
      Format();
      UpdateLimits();
    }
  }
  PlaceUpDown();
  if (upDown_) upDown_->show();
}
void TCEditUpDown::hideEvent(QHideEvent* event) {
  TCEdit::hideEvent(event);
  // Hiding the edit does not hide a sibling, so the up-down is hidden by hand.
  if (upDown_) upDown_->hide();
}

// TValues

int TValues::Add(double value) {
  // Finds the place by exact comparison: adding 2 to 1 and 3 inserts it at 1 and returns 1; adding
  // 3 again inserts nothing and returns the position it already has.
  for (size_t i = 0; i < values_.size(); ++i) {
    if (values_[i] == value) return static_cast<int>(i);
    if (values_[i] > value) {
      values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(i), value);
      return static_cast<int>(i);
    }
  }
  values_.push_back(value);
  return Count() - 1;
}

int TValues::Remove(double value) {
  for (int i = Count() - 1; i >= 0; --i) {
    if (values_[static_cast<size_t>(i)] != value) continue;
    values_.erase(values_.begin() + i);
    // Add does not touch the combo box, so its list may be shorter than the values until
    // RefreshList runs.
    if (owner_ && i < owner_->count()) owner_->removeItem(i);
    return i;
  }
  return -1;
}

// TCEditComboBox

TCEditComboBox::TCEditComboBox(QWidget* owner) : QComboBox(owner), cedit_(new TCEdit), values_(this) {
  setEditable(true);
  // Without this, Return in the edit would add the typed text as a list line that has no entry in
  // values_.
  setInsertPolicy(QComboBox::NoInsert);
  cedit_->setObjectName(QStringLiteral("SubCEdit"));
  cedit_->setFrame(false);
  // The combo box takes ownership of the edit here.
  setLineEdit(cedit_);
  cedit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cedit_->OnChange = [this](TCEdit*) {
    if (OnChange) OnChange(this);
  };
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    if (OnBeforeSelect) OnBeforeSelect(this);
    // The value comes from values_, not from the line's text, which may show fewer digits. This
    // relies on lines and values having the same order.
    if (index >= 0 && index < values_.Count()) cedit_->SetValue(values_[index]);
  });
  cedit_->Format();
}

void TCEditComboBox::SetNegColor(const QColor& color) {
  negColor_ = color;
  cedit_->SetNegColor(color);
}

void TCEditComboBox::Clear() {
  values_.Clear();
  clear();
}

void TCEditComboBox::RefreshList() {
  // Emptying and refilling the list can rewrite the edit's text, which the edit then parses, so
  // text and value are both saved first.
  const QString text = cedit_->text();
  const double value = cedit_->Value();
  blockSignals(true);
  clear();
  int current = -1;
  for (int i = 0; i < values_.Count(); ++i) {
    const double v = values_[i];
    addItem(FormatFloat(cedit_->DisplayFormat(), v, cedit_->DecSeparator(), ThousandsFor(cedit_->DecSeparator())));
    setItemData(i, v < 0 ? negColor_ : palette().color(QPalette::Text), Qt::ForegroundRole);
    setItemData(i, static_cast<int>(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // Exact comparison; with no equal preset, no line is selected.
    if (v == value) current = i;
  }
  setCurrentIndex(current);
  blockSignals(false);
  cedit_->SetValue(value);
  // A value that is no preset gets back the text as it was typed, not a formatted one.
  if (current < 0) cedit_->setText(text);
}

void TCEditComboBox::SetItemIndex(int index) {
  // Brings the lines up to date even if the index is then refused. The second call, after
  // SetValue, selects the line of the value actually held.
  RefreshList();
  if (index < 0 || index >= values_.Count()) return;
  if (OnBeforeSelect) OnBeforeSelect(this);
  cedit_->SetValue(values_[index]);
  RefreshList();
}

void TCEditComboBox::showPopup() {
  // Values added since the last refresh get their lines only here.
  RefreshList();
  QComboBox::showPopup();
}

void TCEditComboBox::wheelEvent(QWheelEvent* event) {
  RefreshList();
  const int delta = event->angleDelta().y();
  int index = currentIndex();
  // With no line selected either direction starts at the first; otherwise one event moves one line
  // and stops at the ends. An empty list can yield -1 here, hence the count test that follows.
  if (delta < 0) index = index < 0 ? 0 : std::min(index + 1, values_.Count() - 1);
  else if (delta > 0) index = index < 0 ? 0 : std::max(index - 1, 0);
  if (values_.Count() > 0) SetItemIndex(index);
  // Accepted even at the ends of the list, so a scrolling parent does not move instead.
  event->accept();
}

}  // namespace qn
