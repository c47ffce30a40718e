// Forms docked into a pane of the host: the pane's messages sent as the host sends them.
#include "components_test_helpers.h"
#include "components/common/docking.h"
#include "platform/win/message_presenter.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace qn::partkit;

namespace {

// The form the tests dock. DoDockMessage keeps the WParam of each message it gets as decimal text,
// so a test can compare the list with a QStringList.
class SampleDockedForm : public TDockedForm {
 public:
  SampleDockedForm() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Generatore di schemi")));
    layout->addWidget(new QLabel(QStringLiteral("Macro: Motore trifase")));
    resize(280, 160);
  }
  QStringList hostMessages;

 protected:
  void DoDockMessage(qn::TMessage& message) override { hostMessages << QString::number(message.WParam); }
};

// The host's pane: a window of its own.
struct Pane {
  // The pane owns its widget, so the window goes when the test leaves the scope; `handle` is a
  // plain value taken from the widget and owns nothing.
  std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
  win::HWND handle;
  Pane() {
    widget->setWindowTitle("Pannello");
    // The left edge of the screen matters: the first test gets state 2 for tall bounds here and
    // state 3 after moving the pane to the right.
    widget->setGeometry(0, 0, 300, 200);
    handle = win::WindowForWidget(widget.get());
    widget->show();
  }
};

// A sent message returns once it has been handled, so the expectations can follow the call without
// running the event loop.
win::LRESULT Send(win::HWND window, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  return win::SendMessage(window, message, wParam, lParam);
}

}  // namespace

TEST(Docking, AFormDockedTwiceHasOneEntryAndAnswersThePane) {
  Pane pane;
  // QPointer turns null when the form is deleted, which is how the test sees that closing freed
  // it.
  QPointer<SampleDockedForm> form = new SampleDockedForm;
  int beforeDestroy = 0;
  const win::HWND handle = DockFormIntoHost(pane.handle, form, [&] { ++beforeDestroy; });
  ASSERT_NE(handle, 0u);
  // Docking again gives the same handle and adds no entry. This call passes no callback, yet the
  // count of 1 at the end shows that the first one stays in force.
  EXPECT_EQ(DockFormIntoHost(pane.handle, form), handle);
  EXPECT_EQ(DockedFormCount(), 1);
  EXPECT_EQ(form->parentWidget(), pane.widget.get());
  EXPECT_EQ(win::GetParent(handle), pane.handle);
  EXPECT_TRUE(win::IsBorderless(handle));
  EXPECT_TRUE(form->isVisible());

  // WParam carries the address of four 32-bit integers that are filled in place; starting from
  // zeros shows that each one was written.
  qint32 limits[4] = {0, 0, 0, 0};
  Send(handle, DOCK_MSG_SIZE_LIMITS, reinterpret_cast<win::WPARAM>(limits));
  EXPECT_EQ((std::vector<qint32>(limits, limits + 4)), (std::vector<qint32>{60, 30, 1280, 1280}));

  // Bounds travel by address in LParam. 300 by 200 is wider than tall and gives state 1; 200 by
  // 600 below is taller than wide and gives 2 or 3.
  win::RECT wide{0, 0, 300, 200};
  Send(handle, DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&wide));
  EXPECT_EQ(form->DockedFormState(), 1);
  EXPECT_EQ(form->geometry(), QRect(0, 0, 300, 200));
  win::RECT tall{0, 0, 200, 600};
  Send(handle, DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&tall));
  EXPECT_EQ(form->DockedFormState(), 2);
  // The same pane at the right of the screen.
  const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
  // The rectangle sent next is the same one as before, so the change from 2 to 3 comes from the
  // pane's place on the screen alone.
  pane.widget->move(screenWidth - 250, 0);
  Send(handle, DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&tall));
  EXPECT_EQ(form->DockedFormState(), 3);
  pane.widget->move(0, 0);
  Send(handle, DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&wide));

  Send(handle, DOCK_MSG_HOST, 7);
  // One entry, although size limits and bounds were sent earlier: those messages do not reach
  // DoDockMessage.
  EXPECT_EQ(form->hostMessages, QStringList{"7"});
  parttest::RunEvents(50);
  parttest::Screenshot(pane.widget.get(), "docked_form");

  // The pane closes the form: it is undocked and freed.
  Send(handle, DOCK_MSG_CLOSE);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(beforeDestroy, 1);
  EXPECT_EQ(DockedFormCount(), 0);
  EXPECT_FALSE(UndockForm(nullptr));
}

TEST(Docking, TheFocusQueryCountsTheBandAboveTheForm) {
  Pane pane;
  pane.widget->move(100, 100);
  auto* form = new SampleDockedForm;
  const win::HWND handle = DockFormIntoHost(pane.handle, form);
  // A top of 50 leaves a strip of the pane free above the form; the cursor positions below are
  // measured upwards from the form's own top edge.
  win::RECT bounds{0, 50, 300, 200};
  Send(handle, DOCK_MSG_BOUNDS, 0, reinterpret_cast<win::LPARAM>(&bounds));
  const QPoint topLeft = form->mapToGlobal(QPoint(0, 0));
  QCursor::setPos(topLeft + QPoint(10, 10));
  if (QCursor::pos() != topLeft + QPoint(10, 10)) GTEST_SKIP() << "the platform keeps no cursor position";
  QList<bool> changes;
  form->OnFocusChanged = [&](TDockedForm* sender, bool focused) {
    EXPECT_EQ(sender, form);
    changes << focused;
  };
  EXPECT_EQ(Send(handle, DOCK_MSG_TAKE_FOCUS), 1);
  EXPECT_TRUE(changes.isEmpty());  // never on the first query
  QCursor::setPos(topLeft + QPoint(10, -40));
  // 40 pixels above the form is outside the band. The first answer of 0 reports the loss of focus,
  // the second finds nothing changed and reports nothing, hence a single `false`.
  EXPECT_EQ(Send(handle, DOCK_MSG_TAKE_FOCUS), 0);
  EXPECT_EQ(Send(handle, DOCK_MSG_TAKE_FOCUS), 0);
  EXPECT_EQ(changes, QList<bool>{false});
  // 32 pixels above still counts as the form and 40 did not, so the edge of the band lies between
  // the two.
  QCursor::setPos(topLeft + QPoint(10, -32));  // within the band
  EXPECT_EQ(Send(handle, DOCK_MSG_TAKE_FOCUS), 1);
  EXPECT_EQ(changes, (QList<bool>{false, true}));
}

TEST(Docking, TheDestructionOfThePaneUndocksTheForm) {
  Pane pane;
  QPointer<SampleDockedForm> form = new SampleDockedForm;
  int beforeDestroy = 0;
  const win::HWND handle = DockFormIntoHost(pane.handle, form, [&] { ++beforeDestroy; });
  ASSERT_NE(handle, 0u);
  // The window is destroyed through its handle, with no close message to the form; the callback
  // must still run once and the entry must go.
  win::DestroyWindow(pane.handle);
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(beforeDestroy, 1);
  EXPECT_EQ(DockedFormCount(), 0);
  EXPECT_FALSE(win::IsWindow(handle));

  // A pane that is no window: the form stays undocked.
  {
    win::ScriptedMessagePresenter boxes;
    auto* lost = new SampleDockedForm;
    // On failure the form's own handle comes back instead of 0, so the return value does not tell
    // the caller that docking failed. The form is left alive and the test deletes it.
    EXPECT_EQ(DockFormIntoHost(0x7777, lost), lost->Handle());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Errore interno");
    EXPECT_EQ(boxes.shown()[0].caption, "DockForm");
    EXPECT_EQ(boxes.shown()[0].owner, 0u);
    EXPECT_EQ(DockedFormCount(), 0);
    EXPECT_FALSE(win::IsBorderless(lost->Handle()));
    delete lost;
  }

  // A docked form deleted by its owner leaves no entry behind.
  Pane other;
  auto* second = new SampleDockedForm;
  DockFormIntoHost(other.handle, second);
  delete second;
  EXPECT_EQ(DockedFormCount(), 0);
}
