// The numeric combo box (display format, typing rules, reading the text back, Esc) and
// the ellipsis edit (its button and the text area beside it).
#include "controls/ccombo_box.h"
#include "controls/sedit.h"

#include "common/text/format_settings.h"
#include "controls_test_helpers.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qn;

namespace {

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.resize(240, 120);
    combo = new TCComboBox(&dialog);
    combo->SetDecSeparator(QLatin1Char('.'));
    other = new QLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(combo);
    layout->addWidget(other);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  QDialog dialog;
  TCComboBox* combo = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(ComboTest, ShowsTheValueThroughItsFormat) {
  TCComboBox fresh;
  EXPECT_EQ(fresh.Value(), 0);
  EXPECT_EQ(fresh.Text(), QStringLiteral("0"));  // the zero section
  combo->SetDisplayFormat(QStringLiteral("0 %"));
  combo->SetValue(12);
  EXPECT_EQ(combo->Text(), QStringLiteral("12 %"));

  combo->SetDisplayFormat(QStringLiteral("#,###.## V;-#,###.## V;0"));
  const QColor normal = combo->TextColor();
  combo->SetValue(-1);
  EXPECT_EQ(combo->Text(), QStringLiteral("-1 V"));
  EXPECT_EQ(combo->TextColor(), QColor(Qt::red));
  combo->SetValue(1);  // a positive value is no longer shown in the negative colour
  EXPECT_EQ(combo->TextColor(), normal);

  const QChar moduleSeparator = FormatSettings().DecimalSeparator;
  combo->SetDecSeparator(QLatin1Char(','));
  combo->SetValue(1234.5);
  EXPECT_EQ(combo->Text(), QStringLiteral("1.234,5 V"));
  EXPECT_EQ(FormatSettings().DecimalSeparator, moduleSeparator);
  // The module's thousands separator, unless it is the control's decimal one.
  const QChar moduleThousands = FormatSettings().ThousandSeparator;
  FormatSettings().ThousandSeparator = QLatin1Char('\'');
  combo->SetDecSeparator(QLatin1Char('.'));
  EXPECT_EQ(combo->Text(), QStringLiteral("1'234.5 V"));
  FormatSettings().ThousandSeparator = QLatin1Char('.');
  combo->SetDecSeparator(QLatin1Char('.'));
  EXPECT_EQ(combo->Text(), QStringLiteral("1,234.5 V"));
  FormatSettings().ThousandSeparator = moduleThousands;
  ctltest::SaveScreenshot(&dialog, QStringLiteral("combo"));
}

TEST_F(ComboTest, TypingRules) {
  struct Case {
    const char* text;
    int cursor;  // -1: the end
    const char* typed;
    int places;
    QChar separator;
    const char* result;
  };
  const Case cases[] = {
      {"12", -1, "-", 2, '.', "12"},        // "-" only at the start
      {"12", 0, "-", 2, '.', "-12"},
      {"-12", 0, "-", 2, '.', "-12"},       // only one
      {"12", -1, "a", 2, '.', "12"},        // letters are refused
      // Decimals count after the control's separator, not after a literal comma (that would
      // leave a point separator's decimals unlimited and refuse digits after "1,234").
      {"1.25", -1, "3", 2, '.', "1.25"},    // beyond two decimals
      {"1.25", -1, "3", 3, '.', "1.253"},
      {"1,25", -1, "3", 2, ',', "1,25"},    // the control's separator, not a literal comma
      {"1.2", -1, ",", 2, '.', "1.2"},      // a comma is no separator here: refused
      {"1.25", -1, "3", 2, ',', "1.253"},   // no separator in the text: no decimals to count
      {"7", -1, ",", 2, ',', "7,"},
  };
  for (const Case& c : cases) {
    combo->SetDecSeparator(c.separator);
    combo->SetDecimalPlaces(c.places);
    combo->setFocus();
    combo->lineEdit()->setText(QString::fromUtf8(c.text));
    combo->lineEdit()->deselect();
    combo->lineEdit()->setCursorPosition(c.cursor < 0 ? static_cast<int>(strlen(c.text)) : c.cursor);
    QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.typed));
    EXPECT_EQ(combo->lineEdit()->text(), QString::fromUtf8(c.result)) << c.text << " + " << c.typed;
  }
}

TEST_F(ComboTest, ReadsTheTextBack) {
  struct Case {
    QString text;
    QChar separator;
    double before, value;
  };
  const QString ones(300, QLatin1Char('1'));
  const Case cases[] = {
      {QStringLiteral("(1.234,5)"), ',', 0, -1234.5},
      {QStringLiteral("abc"), ',', 3, 0},
      {QStringLiteral("1,2,3"), ',', 3, 3},  // two separators: the value stays
      {QStringLiteral("- 7.5 V"), '.', 0, -7.5},
      {ones, '.', 0, ones.toDouble()},      // long texts are read whole
      {ones + QStringLiteral(".5"), '.', 0, ones.toDouble()},
  };
  for (const Case& c : cases) {
    combo->SetDecSeparator(c.separator);
    combo->SetValue(c.before);
    int changes = 0;
    combo->OnChange = [&](TCComboBox*) { ++changes; };
    combo->lineEdit()->setText(c.text);
    combo->OnChange = nullptr;
    EXPECT_DOUBLE_EQ(combo->Value(), c.value) << c.text.left(20).toStdString();
    EXPECT_EQ(changes, 1);
  }
  combo->SetDecSeparator(QLatin1Char('.'));
  combo->addItems({QStringLiteral("50"), QStringLiteral("100")});
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Value(), 100);
}

TEST_F(ComboTest, EscRestoresTheTextAndReachesTheDialog) {
  combo->SetValue(5);
  other->setFocus();
  combo->setFocus();
  ctltest::ProcessEvents();
  const QString entered = combo->Text();
  combo->lineEdit()->end(false);
  QTest::keyClicks(combo, QStringLiteral("9"));
  EXPECT_NE(combo->Text(), entered);
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_EQ(combo->Text(), entered);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Shows where the caret is drawn.
class ProbeEdit : public TSEdit {
 public:
  using TSEdit::TSEdit;
  QRect Caret() const { return cursorRect(); }
};

TEST(SEdit, ButtonKeepsItsWidthAndTheTextStaysLeftOfIt) {
  QWidget form;
  form.resize(400, 80);
  ProbeEdit edit(&form);
  EXPECT_EQ(edit.width(), 137);
  EXPECT_EQ(edit.height(), 21);
  int clicks = 0;
  edit.OnEClick = [&](TSEdit*) { ++clicks; };
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_EQ(form.logicalDpiX(), 96);
  for (int width : {40, 137, 300}) {
    edit.resize(width, 21);
    edit.setText(QStringLiteral("un nome di file molto lungo che non ci sta.dwg"));
    edit.end(false);
    ctltest::Grab(&edit);  // the text scrolls to the caret when painted
    EXPECT_EQ(edit.Button()->width(), 15) << width;
    EXPECT_EQ(edit.Button()->geometry().right(), width - 1) << width;
    EXPECT_LT(edit.Caret().center().x(), edit.Button()->x()) << width;
  }
  ctltest::SaveScreenshot(&form, QStringLiteral("sedit"));
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  edit.setEnabled(false);
  EXPECT_FALSE(edit.Button()->isEnabled());
}

}  // namespace
