// The numeric edits under an Italian locale (decimal comma, grouping dot).
#include "controls/cedit.h"

#include "common/text/format_settings.h"
#include "controls_test_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qn;

namespace {

class CEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings().DecimalSeparator = QLatin1Char(',');
    FormatSettings().ThousandSeparator = QLatin1Char('.');
    dialog.resize(300, 160);
    auto* layout = new QVBoxLayout(&dialog);
    edit = new TCEdit(&dialog);
    other = new QLineEdit(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
  void TearDown() override { FormatSettings() = saved_; }
  void Type(QWidget* w, const QString& keys) {
    w->setFocus();
    QTest::keyClicks(w, keys);
  }
  TFormatSettings saved_;
  QDialog dialog;
  TCEdit* edit = nullptr;
  QLineEdit* other = nullptr;
};

}  // namespace

TEST_F(CEditTest, DisplayFormatWithItalianSeparators) {
  struct Case {
    double value;
    const char* text;
    bool red;
  } cases[] = {{1234.5, "1.234,5", false}, {-3, "(3)", true}, {0, "0", false}, {0.25, ",25", false}};
  for (const auto& c : cases) {
    edit->SetValue(c.value);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(edit->TextColor() == QColor(Qt::red), c.red) << c.value;
  }
  ctltest::SaveScreenshot(&dialog, QStringLiteral("cedit"));
}

TEST_F(CEditTest, TypingAndPastingGiveTheValue) {
  struct Case {
    const char* keys;
    double value;
    const char* shown;  // after leaving the control
  } cases[] = {
      {"12-", -12, "(12)"},
      {"1.5", 1.5, "1,5"},   // "." is typed as the decimal comma
      {"1a2b", 12, "12"},    // other keys are dropped
  };
  for (const auto& c : cases) {
    edit->clear();
    Type(edit, QString::fromUtf8(c.keys));
    EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.keys;
    other->setFocus();
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.keys;
  }
  QApplication::clipboard()->setText(QStringLiteral("(12)"));
  edit->setFocus();
  edit->selectAll();
  QTest::keySequence(edit, QKeySequence::Paste);
  EXPECT_DOUBLE_EQ(edit->Value(), -12);
  // Two decimal commas: no number; the value stays.
  edit->setText(QStringLiteral("1,2,3"));
  EXPECT_DOUBLE_EQ(edit->Value(), -12);
}

TEST_F(CEditTest, RangesAndTheirTolerance) {
  edit->SetMinValue(1);
  edit->SetMaxValue(0);  // min above max: no range
  EXPECT_FALSE(edit->RangeActive());
  edit->SetValue(5);
  edit->SetValue(0);
  EXPECT_DOUBLE_EQ(edit->Value(), 0);
  edit->SetMinValue(0);
  EXPECT_FALSE(edit->RangeActive());  // both 0: none at all

  edit->SetMaxValue(100);
  edit->SetMinValue(1);
  EXPECT_DOUBLE_EQ(edit->Value(), 1);  // the new minimum pulls the value up
  edit->SetValue(500);                 // outside: ignored
  EXPECT_DOUBLE_EQ(edit->Value(), 1);
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"100,005", 100.005}, {"100,02", 100}, {"0,995", 0.995}, {"0,5", 1}};
  for (const auto& c : cases) {
    edit->setText(QString::fromUtf8(c.text));
    EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));  // the text keeps what was typed
  }
}

TEST_F(CEditTest, EscapeRestoresTheTextFromTheFocus) {
  other->setFocus();
  edit->SetValue(7);
  edit->setFocus();
  QApplication::processEvents();  // entering selects the whole text
  QTest::keyClicks(edit, QStringLiteral("99"));
  EXPECT_DOUBLE_EQ(edit->Value(), 99);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), QStringLiteral("7"));
  EXPECT_DOUBLE_EQ(edit->Value(), 7);
}

TEST(CEditUpDown, StepsInDecimalPlaces) {
  QDialog dialog;
  auto* updown = new TCEditUpDown(&dialog);
  updown->SetDecimalPlaces(1);
  updown->SetMaxValue(10);
  updown->UpdateLimits();
  EXPECT_EQ(updown->UpDown()->Max, 100);
  EXPECT_EQ(updown->UpDown()->Min, 0);
  updown->UpDown()->SetPosition(34);
  updown->UpDown()->Click(true);
  EXPECT_EQ(updown->UpDown()->Position(), 35);
  EXPECT_DOUBLE_EQ(updown->Value(), 3.5);
  updown->setText(QStringLiteral("7"));
  EXPECT_EQ(updown->UpDown()->Position(), 70);
  dialog.show();
  EXPECT_EQ(updown->UpDown()->geometry().left(), updown->geometry().right() + 1);
  updown->SetReadOnly(true);
  EXPECT_FALSE(updown->UpDown()->isEnabled());
}

TEST(CEditUpDown, TheLimitsFollowTheRangeWhenTheWindowIsMade) {
  QDialog dialog;
  auto* updown = new TCEditUpDown(&dialog);
  updown->SetDecimalPlaces(1);
  updown->SetMinValue(2);
  updown->SetMaxValue(50);
  dialog.show();
  EXPECT_EQ(updown->UpDown()->Min, 20);
  EXPECT_EQ(updown->UpDown()->Max, 500);
  EXPECT_DOUBLE_EQ(updown->Value(), 2);
  EXPECT_EQ(updown->UpDown()->Position(), 20);
}

TEST(CEdit, TheThousandsSeparatorIsTheProcesss) {
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = QLatin1Char(',');
  FormatSettings().ThousandSeparator = QLatin1Char(' ');
  TCEdit edit;
  edit.SetValue(1234.5);
  EXPECT_EQ(edit.text(), QStringLiteral("1 234,5"));
  // One that is the control's decimal separator cannot stand: the text must read back.
  FormatSettings().ThousandSeparator = QLatin1Char(',');
  edit.SetValue(4321.5);
  EXPECT_EQ(edit.text(), QStringLiteral("4.321,5"));
  FormatSettings() = saved;
}

TEST(CEditComboBox, ValuesStaySortedAndTheListFollowsThem) {
  TValues values;
  for (double v : {90.0, 0.0, 270.0, 180.0, 90.0}) values.Add(v);
  ASSERT_EQ(values.Count(), 4);
  EXPECT_EQ((std::vector<double>{values[0], values[1], values[2], values[3]}), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(values.Remove(180), 2);
  EXPECT_EQ(values.Remove(45), -1);

  QDialog dialog;
  auto* combo = new TCEditComboBox(&dialog);
  for (double v : {-90.0, 0.0, 90.0}) combo->Values().Add(v);
  combo->SetDecimalPlaces(0);
  combo->SetDisplayFormat(QStringLiteral("0°"));
  combo->SetValue(0);
  combo->RefreshList();
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(combo->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  // The wheel towards the user takes the next value.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(combo, &wheel);
  EXPECT_DOUBLE_EQ(combo->Value(), 90);
  combo->CEdit()->setText(QStringLiteral("45"));  // any value can be typed
  EXPECT_DOUBLE_EQ(combo->Value(), 45);
  EXPECT_EQ(combo->Values().Remove(90), 2);
  EXPECT_EQ(combo->count(), 2);
}
