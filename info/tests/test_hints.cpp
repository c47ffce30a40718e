// The library's hints (switch, repeats, hide timer, wrapping, placement) and the wait box.
#include "info/form_wait.h"
#include "info/qn_hint.h"

#include "common/settings/registry_routines.h"
#include "testsupport/qn_test_print.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using qn::info::TQnHint;

// A hide timer that fires when the test says.
struct ManualTimer {
  TQnHint::TStartTimer start(bool works = true) {
    return [this, works](int ms, std::function<void()> hide) {
      interval = ms;
      fire = std::move(hide);
      return works;
    };
  }
  int interval = 0;
  std::function<void()> fire;
};

TEST(QnHint, SwitchedOffByTheUserValue) {
  struct Case {
    int value;
    bool shown;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "HintEnabled", c.value);
    ManualTimer timer;
    TQnHint hint(timer.start());
    EXPECT_EQ(hint.OnHint("Stampa l'elenco", QPoint(10, 10)), c.shown) << c.value;
    EXPECT_EQ(hint.Hint() != nullptr, c.shown) << c.value;
  }
}

TEST(QnHint, ShownOnceHiddenAfterASecondPlacedBesideThePointer) {
  qn::RegWriteInt("Software\\Norvane\\R12.2\\All Products", "HintEnabled", 1);
  ManualTimer timer;
  TQnHint hint(timer.start());
  ASSERT_TRUE(hint.OnHint("Copia l'elenco", QPoint(100, 200)));
  EXPECT_EQ(hint.Hint()->pos(), QPoint(102, 222));
  EXPECT_EQ(timer.interval, 1000);
  timer.fire();
  EXPECT_EQ(hint.Hint(), nullptr);
  EXPECT_FALSE(hint.OnHint("Copia l'elenco", QPoint(100, 200)));  // the same text again
  EXPECT_TRUE(hint.OnHint("Chiudi", QPoint(0, 0)));
  EXPECT_TRUE(hint.OnHint("Copia l'elenco", QPoint(0, 0)));
  // A control without a hint: no window, not even an empty one.
  EXPECT_FALSE(hint.OnHint(QString(), QPoint(0, 0)));
  EXPECT_EQ(hint.Hint(), nullptr);
  EXPECT_TRUE(hint.OnHint("Copia l'elenco", QPoint(0, 0)));

  const QString longText = QString("parola ").repeated(200);
  ASSERT_TRUE(hint.OnHint(longText, QPoint(0, 0)));
  EXPECT_LE(hint.Hint()->width(), TQnHint::MAX_WIDTH);
  EXPECT_GT(hint.Hint()->height(), 3 * hint.Hint()->fontMetrics().height());

  ManualTimer broken;
  TQnHint noTimer(broken.start(false));
  EXPECT_TRUE(noTimer.OnHint("Senza timer", QPoint(0, 0)));
  EXPECT_EQ(noTimer.Hint(), nullptr);  // hidden at once
}

TEST(FormWait, ShowsTheMessageAndEachFile) {
  qn::info::TFormWait wait;
  EXPECT_EQ(wait.LabelInfo->text(), "Attendere, lettura delle informazioni in corso...");
  wait.ShowFile("Korvessa.exe");
  EXPECT_EQ(wait.LabelFile->text(), "Korvessa.exe");
  EXPECT_EQ(wait.size(), QSize(368, 70));
  EXPECT_NE(qn::info::TFormWait::GearFrame(0).toImage(), qn::info::TFormWait::GearFrame(1).toImage());
}

}  // namespace
