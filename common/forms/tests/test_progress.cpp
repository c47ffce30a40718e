#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "forms_test_helpers.h"
#include "platform/win/message_presenter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace qn;

// Qt's own entry for a mouse event from the window system, delivered at once.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace {

// A user's click on the middle of a widget, as the window system reports it.
void UserClick(QWidget* widget, int time) {
  QWindow* window = widget->window()->windowHandle();
  const QPointF local = widget->mapTo(widget->window(), QPointF(widget->rect().center()));
  const QPointF global = widget->mapToGlobal(QPointF(widget->rect().center()));
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, time);
  qt_handleMouseEvent(window, local, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, time + 10);
}

}  // namespace

TEST(ProgressSteps, EachWholePercentageOnce) {
  const struct {
    int max;
    std::vector<int> firstShown;
    size_t distinct;
  } cases[] = {
      {3, {33, 67, 100}, 3},
      {1000, {1, 2, 3}, 100},
      {0, {}, 0},
  };
  for (const auto& c : cases) {
    TProgressSteps steps;
    steps.Start(c.max);
    std::vector<int> shown;
    for (int i = 0; i < c.max + 2; ++i)
      if (auto p = steps.Inc()) shown.push_back(*p);
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), c.distinct) << c.max;
    EXPECT_TRUE(std::equal(c.firstShown.begin(), c.firstShown.end(), shown.begin())) << c.max;
    if (c.max > 0) {
      EXPECT_EQ(shown.back(), 100);
    }
  }
}

TEST(ProgressForm, CancelAsksAndGoesOnOnNo) {
  win::ScriptedMessagePresenter boxes;
  ProgressStart("Reindicizzazione", "", 10, true, 0, 0);
  TFormProgBar* form = ProgressForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Reindicizzazione");
  EXPECT_EQ(form->LabelAttendere()->text(), "Attendere...");
  formstest::SaveScreenshot(form, "progress");

  form->ButtonAnnulla()->click();
  boxes.queueAnswer(win::IDNO);
  EXPECT_TRUE(ProgressStep(false, "Tabella 2"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Annullare l'operazione in corso?");
  EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNO);
  EXPECT_EQ(form->LabelAttendere()->text(), "Tabella 2");
  EXPECT_TRUE(ProgressStep(false, ""));  // withdrawn: not asked again
  EXPECT_EQ(boxes.shown().size(), 1u);

  form->ButtonAnnulla()->click();
  boxes.queueAnswer(win::IDYES);
  EXPECT_FALSE(ProgressStep(false, ""));
  EXPECT_TRUE(ProgressCancelled());
  // The user cannot close it; the operation's end does.
  form->close();
  EXPECT_TRUE(form->isVisible());
  ProgressEnd();
  EXPECT_EQ(ProgressForm(), nullptr);
  EXPECT_TRUE(ProgressStep(false, ""));
  EXPECT_FALSE(ProgressCancelled());
}

TEST(ProgressForm, DelayedShowHoldsTheHourglassUntilTheEnd) {
  ProgressStart("", "Esportazione", 4, false, 0, 50);
  TFormProgBar* form = ProgressForm();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->ShowPending());
  EXPECT_EQ(ScreenCursorShape(), Qt::WaitCursor);
  ProgressStep(false, "");
  formstest::ProcessEvents(120);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->ProgressBar()->value(), 25);
  // Without a cancel button the bar takes its room.
  EXPECT_EQ(form->ProgressBar()->width(),
            form->ButtonAnnulla()->x() + form->ButtonAnnulla()->width() - form->ScaleValue(10));
  ProgressEnd();
  EXPECT_EQ(ScreenCursorShape(), Qt::ArrowCursor);
  EXPECT_EQ(ScreenCursor().Requests(), 0);
}

TEST(ProgressForm, TheHostsWindowOwnsTheFormShownAtOnceOrLater) {
  QWidget host;
  host.resize(400, 300);
  host.show();
  for (const int delayMs : {0, 30}) {
    ProgressStart("", "", 4, false, HandleOfWidget(&host), delayMs);
    TFormProgBar* form = ProgressForm();
    ASSERT_NE(form, nullptr);
    formstest::ProcessEvents(80);
    ASSERT_TRUE(form->isVisible()) << delayMs;
    EXPECT_EQ(form->windowHandle()->transientParent(), host.windowHandle()) << delayMs;
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint) << delayMs;
    ProgressEnd();
  }
}

TEST(ProgressForm, WhileItPumpsTheUsersClicksReachOnlyTheForm) {
  QPushButton other("Chiudi");
  other.resize(100, 30);
  other.show();
  int clicked = 0;
  QObject::connect(&other, &QPushButton::clicked, [&] { ++clicked; });
  ProgressStart("", "", 10, true, 0, 0);
  TFormProgBar* form = ProgressForm();
  ASSERT_NE(form, nullptr);
  formstest::ProcessEvents();
  bool fired = false;
  QTimer::singleShot(0, [&] {
    UserClick(&other, 1000);
    UserClick(form->ButtonAnnulla(), 2000);
    fired = true;
  });
  bool seen = false;
  for (int i = 0; i < 50 && !fired; ++i) seen = form->PumpMessages() || seen;
  ASSERT_TRUE(fired);
  EXPECT_TRUE(seen);
  EXPECT_EQ(clicked, 0);
  EXPECT_TRUE(form->Cancelled());
  UserClick(&other, 3000);  // once the loop is over the window answers again
  EXPECT_EQ(clicked, 1);
  ProgressFree();
}

TEST(ProgressForm, PositionsBeyondTheBarShowItFull) {
  ProgressStart("", "", 500, false, 0, 0);
  ProgressPosition(300, "Metà");
  EXPECT_EQ(ProgressForm()->ProgressBar()->value(), 100);
  EXPECT_EQ(ProgressForm()->LabelAttendere()->text(), "Metà");
  ProgressFree();
  EXPECT_EQ(ProgressForm(), nullptr);
}

TEST(Hourglass, NestedRequestsNeedAsManyReleases) {
  TScreenCursor& cursor = ScreenCursor();
  cursor.SetHourGlass();
  cursor.SetHourGlass();
  cursor.SetDefault();
  EXPECT_EQ(ScreenCursorShape(), Qt::WaitCursor);
  // Over the cancel button the pointer is normal; leaving gives the hourglass back and
  // the count is untouched however often it happens.
  ProgressStart("", "", 3, true, 0, 0);
  QPushButton* button = ProgressForm()->ButtonAnnulla();
  for (int i = 0; i < 3; ++i) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(ScreenCursorShape(), Qt::ArrowCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(ScreenCursorShape(), Qt::WaitCursor);
  }
  ProgressEnd();
  // The form took no request of its own, so it releases none.
  EXPECT_EQ(cursor.Requests(), 1);
  EXPECT_EQ(ScreenCursorShape(), Qt::WaitCursor);
  cursor.SetDefault();
  EXPECT_EQ(ScreenCursorShape(), Qt::ArrowCursor);
  cursor.SetDefault();
  EXPECT_EQ(cursor.Requests(), 0);
}
