#include "common/forms/control_routines.h"
#include "common/forms/mini_button.h"
#include "common/forms/roll_form.h"
#include "common/settings/registry_routines.h"
#include "forms_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qn;

namespace {

class TKindForm : public TRollForm {
 public:
  explicit TKindForm(int kind) : kind_(kind) {
    setWindowTitle("Dizionari");
    resize(300, 200);
    move(40, 50);
  }
  int MiniButtonKind() const override { return kind_; }

 private:
  int kind_;
};

win::LRESULT Send(TRollForm* form, win::UINT msg, win::WPARAM w) {
  return win::SendMessage(form->MessageWindow(), msg, w, 0);
}

}  // namespace

TEST(RollForm, MinimiseRollsUpAndTheMiniButtonKeepsItsPlacePerKind) {
  std::unique_ptr<TKindForm> form(NewForm<TKindForm>(5));
  form->show();
  Send(form.get(), WM_SYSCOMMAND, SC_MINIMIZE | 0x3);
  TFormMiniButton* mini = MiniButtonOf(form.get());
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(form->MiniButton(), mini);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(mini->isVisible());
  EXPECT_EQ(mini->pos(), QPoint(40, 50));  // no place kept yet: the form's own
  formstest::SaveScreenshot(mini, "mini_button");
  // A second request gives the same one.
  form->RollUp();
  EXPECT_EQ(MiniButtonOf(form.get()), mini);

  mini->move(200, 150);
  mini->Button()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the button frees itself
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  EXPECT_EQ(RegReadInt(MiniButtonRegKey(), "5x", -1, false), 200);
  EXPECT_EQ(RegReadInt(MiniButtonRegKey(), "5y", -1, false), 150);

  form->RollUp();
  ASSERT_NE(MiniButtonOf(form.get()), nullptr);
  EXPECT_EQ(MiniButtonOf(form.get())->pos(), QPoint(200, 150));
  // Shown by code, the form takes its mini button away.
  form->show();
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
}

TEST(RollForm, KindThirteenMinimisesButRollsUpOnCaptionDoubleClick) {
  std::unique_ptr<TKindForm> form(NewForm<TKindForm>(TRollForm::kMinimisingKind));
  form->show();
  Send(form.get(), WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
  form->setWindowState(Qt::WindowNoState);
  Send(form.get(), WM_NCLBUTTONDBLCLK, 5);  // not the caption
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  Send(form.get(), WM_NCLBUTTONDBLCLK, HTCAPTION);
  EXPECT_NE(MiniButtonOf(form.get()), nullptr);
  EXPECT_FALSE(form->isVisible());
  form.reset();  // its mini button goes with it
}

TEST(RollForm, ModalFormMinimisesAndIgnoresCaptionDoubleClicks) {
  std::unique_ptr<TKindForm> form(NewForm<TKindForm>(5));
  form->setModal(true);
  form->show();
  Send(form.get(), WM_NCLBUTTONDBLCLK, HTCAPTION);
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  Send(form.get(), WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
}

TEST(RollForm, CaptionDoubleClickDoesNothingWhenRollingIsOff) {
  std::unique_ptr<TKindForm> form(NewForm<TKindForm>(5));
  form->SetRollEnabled(false);
  form->show();
  Send(form.get(), WM_NCLBUTTONDBLCLK, HTCAPTION);
  EXPECT_EQ(MiniButtonOf(form.get()), nullptr);
  EXPECT_TRUE(form->isVisible());
}

namespace {
void Mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, w->mapFromGlobal(global).toPointF(), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
}  // namespace

TEST(MiniButton, CaptionsByKind) {
  EXPECT_EQ(MiniButtonCaption(3, "x"), "Materiali");
  EXPECT_EQ(MiniButtonCaption(15, "x"), "Dizionari");
  EXPECT_EQ(MiniButtonCaption(13, "Lista dei comandi recenti"), "dei comandi ");
  EXPECT_EQ(MiniButtonCaption(13, "Computo"), "Computo");
  EXPECT_EQ(MiniButtonCaption(42, "Altro form"), "Altro form");
  // A picture beside each known kind's caption; kind 13 has kind 10's, others none.
  const QStyle* style = QApplication::style();
  for (int kind : {1, 3, 11, 12, 19}) EXPECT_FALSE(MiniButtonPicture(kind, style).isNull()) << kind;
  EXPECT_EQ(MiniButtonPicture(13, style).pixmap(16).toImage(), MiniButtonPicture(10, style).pixmap(16).toImage());
  EXPECT_TRUE(MiniButtonPicture(42, style).isNull());
  EXPECT_TRUE(MiniButtonPicture(0, style).isNull());
}

// Dragged by its grip, a button snaps below another within 13 pixels and stays where it
// is dropped farther away; its place is kept per kind when it goes.
TEST(MiniButton, DragSnapsToAnotherButtonAndThePlaceIsKept) {
  std::unique_ptr<TKindForm> first(NewForm<TKindForm>(3));
  std::unique_ptr<TKindForm> second(NewForm<TKindForm>(4));
  first->show();
  second->show();
  first->RollUp();
  second->RollUp();
  TFormMiniButton* a = MiniButtonOf(first.get());
  TFormMiniButton* b = MiniButtonOf(second.get());
  ASSERT_TRUE(a && b);
  a->move(100, 100);
  EXPECT_EQ(a->Button()->text(), "Materiali");
  EXPECT_FALSE(a->Button()->icon().isNull());
  const QPoint below(100, a->frameGeometry().bottom() + 1);

  struct Case {
    int offset;
    QPoint expected;
  } cases[] = {{10, below}, {20, below + QPoint(0, 20)}};
  for (const Case& c : cases) {
    b->move(300, 300);
    QLabel* grip = b->Grip();
    const QPoint grab(5, 5);
    const QPoint grabInButton = grip->mapTo(b, grab);
    const QPoint global = below + QPoint(0, c.offset) + grabInButton;
    Mouse(grip, QEvent::MouseButtonPress, grip->mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton);
    Mouse(grip, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
    Mouse(grip, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(b->pos(), c.expected) << c.offset;
  }
  formstest::SaveScreenshot(b, "mini_button_kind4");
  const QPoint kept = b->pos();
  FreeMiniButton(second.get(), true);
  EXPECT_EQ(RegReadInt(MiniButtonRegKey(), "4x", -1, false), kept.x());
  EXPECT_EQ(RegReadInt(MiniButtonRegKey(), "4y", -1, false), kept.y());
}

TEST(MiniButton, AStoredPlaceBeyondTheDesktopComesBackFlush) {
  const QRect desktop = DesktopRect();
  RegWriteInt(MiniButtonRegKey(), "6x", desktop.right() + 500);
  RegWriteInt(MiniButtonRegKey(), "6y", desktop.bottom() + 500);
  std::unique_ptr<TKindForm> form(NewForm<TKindForm>(6));
  form->show();
  form->RollUp();
  TFormMiniButton* mini = MiniButtonOf(form.get());
  ASSERT_NE(mini, nullptr);
  EXPECT_EQ(mini->geometry().right(), desktop.right());
  EXPECT_EQ(mini->geometry().bottom(), desktop.bottom());
  // The same drag rule keeps it on the desktop while moved.
  EXPECT_EQ(mini->DragTarget(desktop.topLeft() - QPoint(40, 40)), desktop.topLeft());
}
