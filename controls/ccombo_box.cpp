// The numeric combo box.
#include "controls/ccombo_box.h"

#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace qn {

TCComboBox::TCComboBox(QWidget* owner) : QComboBox(owner), decSeparator_(FormatSettings().DecimalSeparator) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->installEventFilter(this);
  connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (settingText_) return;
    UpdateValue();
    if (OnChange) OnChange(this);
  });
  UpdateText();
}

void TCComboBox::SetTextQuietly(const QString& text) {
  settingText_ = true;
  setEditText(text);
  settingText_ = false;
}

void TCComboBox::SetValue(double value) {
  if (value == value_ && !std::isnan(value)) return;
  value_ = value;
  UpdateText();
}

void TCComboBox::SetDisplayFormat(const QString& format) {
  if (format == displayFormat_) return;
  displayFormat_ = format;
  UpdateText();
}

void TCComboBox::SetDecSeparator(QChar separator) {
  decSeparator_ = separator;
  UpdateText();
}

void TCComboBox::SetDecimalPlaces(int places) {
  if (places == decimalPlaces_) return;
  decimalPlaces_ = places;
  UpdateText();
}

void TCComboBox::SetNegColor(const QColor& color) {
  if (color == negColor_) return;
  negColor_ = color;
  UpdateText();
}

QColor TCComboBox::TextColor() const { return lineEdit()->palette().color(QPalette::Text); }

// The decimal separator is the control's own, the thousands separator the module's; the
// module's settings stay as they are. A thousands separator equal to the decimal one would
// make a text that reads back as no number, so then the other of "." and "," stands for it.
void TCComboBox::UpdateText() {
  QChar thousands = FormatSettings().ThousandSeparator;
  if (thousands == decSeparator_) thousands = decSeparator_ == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
  SetTextQuietly(FormatFloat(displayFormat_, value_, decSeparator_, thousands));
  QPalette pal = lineEdit()->palette();
  // The colour follows the value both ways: a positive value left in the negative colour reads as a
  // negative one.
  pal.setColor(QPalette::Text, value_ < 0 ? negColor_ : palette().color(QPalette::Text));
  lineEdit()->setPalette(pal);
}

void TCComboBox::UpdateValue() {
  const QString text = currentText();
  const bool negative = text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('('));
  QString digits;
  for (QChar c : text)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decSeparator_) digits += c;
  if (digits.isEmpty()) digits = QStringLiteral("0");
  TFormatSettings settings = FormatSettings();
  settings.DecimalSeparator = decSeparator_;
  double value;
  if (!TryStrToFloat(digits, value, settings)) {
    QApplication::beep();
    return;
  }
  value_ = negative ? -value : value;
}

void TCComboBox::SetItemIndex(int index) {
  setCurrentIndex(index);
  UpdateValue();
}

bool TCComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress && KeyPress(static_cast<QKeyEvent*>(event)))
    return true;
  return QComboBox::eventFilter(watched, event);
}

void TCComboBox::keyPressEvent(QKeyEvent* event) {
  if (!KeyPress(event)) QComboBox::keyPressEvent(event);
}

void TCComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  previousText_ = currentText();
  QTimer::singleShot(0, lineEdit(), &QLineEdit::selectAll);
}

void TCComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  UpdateText();
  previousText_ = currentText();
}

// True when the key is dropped or handled here.
bool TCComboBox::KeyPress(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Back to the text from when the control got the focus; the form's cancel still runs.
    setEditText(previousText_);
    if (QWidget* owner = parentWidget()) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(owner, &escape);
    }
    return true;
  }
  QChar c;
  if (event->key() == Qt::Key_Backspace)
    c = QChar(8);
  else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    c = QChar(13);
  else if (!event->text().isEmpty() && event->text()[0].isPrint())
    c = event->text()[0];
  else
    return false;  // cursor and editing keys
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (c != QChar(8) && c != QChar(13) && c != QLatin1Char('-') && !digit && c != decSeparator_) return true;
  if (c == QChar(13)) {
    UpdateValue();
    return true;
  }
  if (c != QChar(8)) {
    const QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    const QString result = text.left(start) + c + text.mid(start + length);
    // Decimals are counted after the control's separator: after a literal comma, a point
    // separator would leave decimals unlimited and refuse every digit after a thousands comma.
    const qsizetype separator = result.indexOf(decSeparator_);
    if (separator >= 0 && result.size() - separator - 1 > decimalPlaces_) return true;
    if (c == QLatin1Char('-') && text.contains(QLatin1Char('-'))) return true;
    if (result.indexOf(QLatin1Char('-'), 1) > 0) return true;
  }
  return false;
}

}  // namespace qn
