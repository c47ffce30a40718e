#include "common/forms/control_props.h"
#include "common/forms/control_routines.h"
#include "common/forms/message_capture.h"
#include "common/forms/owner_window.h"
#include "common/forms/qn_dlg_form.h"
#include "common/forms/toolbar_resize.h"
#include "common/notify/notify_window.h"
#include "forms_test_helpers.h"
#include "platform/win/system_parameters.h"
#include "qn_test_env.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <memory>

using namespace qn;

namespace {

// A dialog as the old designs made it: "Tahoma" 8, absolute positions.
class TDesignedForm : public TQnDlgForm {
 public:
  explicit TDesignedForm(const QString& family = "Tahoma", int points = 8) {
    setFont(QFont(family, points));
    resize(400, 300);
    setMinimumWidth(300);
    edit = new QLineEdit(this);
    edit->setGeometry(10, 10, 200, 21);
    rightButton = new QPushButton("Sfoglia", this);
    rightButton->setGeometry(300, 10, 75, 25);
    SetAnchors(rightButton, akRight | akTop);
    fixedLabel = new QLabel("Descrizione", this);
    fixedLabel->setGeometry(10, 40, 100, 20);
    SetAutoSize(fixedLabel, false);
    sizedLabel = new QLabel("Nome", this);
    sizedLabel->setGeometry(10, 70, 100, 20);
    ownFont = new QLabel("Titolo", this);
    ownFont->setFont(QFont("Tahoma", 8));
    ownFont->setGeometry(10, 100, 100, 20);
    // A control whose "title font" is text: none of the font step's business.
    ownFont->setProperty("titleFont", QStringLiteral("Tahoma"));
    ownFont->setProperty("headingFont", QFont("Tahoma", 8));
  }
  QLineEdit* edit;
  QPushButton* rightButton;
  QLabel* fixedLabel;
  QLabel* sizedLabel;
  QLabel* ownFont;
};

// Counts the module broadcast's hooks.
class TTablesForm : public TQnDlgForm {
 public:
  void BeforePathsChange() override { ++before; }
  void AfterPathsChange() override { ++after; }
  int before = 0;
  int after = 0;
};

class TStyledForm : public TQnDlgForm {
 public:
  int QnFormType() const override { return 1; }
};

// The text-size setting for one test, back to the default afterwards.
class TextScaleScope {
 public:
  explicit TextScaleScope(int percent) { win::SetTextScaleFactor(percent); }
  ~TextScaleScope() { win::SetTextScaleFactor(100); }
};

}  // namespace

TEST(OwnerWindow, NestedPushesGiveBackEachOwner) {
  SetHandleDll(100);
  PushOwnerWindow(200);
  PushOwnerWindow(300);
  EXPECT_EQ(HandleDll(), 300u);
  PopOwnerWindow();
  EXPECT_EQ(HandleDll(), 200u);
  PopOwnerWindow();
  EXPECT_EQ(HandleDll(), 100u);
  // Nothing pushed: the owner is cleared.
  PopOwnerWindow();
  EXPECT_EQ(HandleDll(), 0u);
}

TEST(OwnerWindow, DlgFormIsOwnedByHandleDllStdFormIsNot) {
  QWidget host;
  host.setWindowTitle("CAD");
  host.resize(800, 600);
  host.show();
  SetHandleDll(HandleOfWidget(&host));
  std::unique_ptr<TQnDlgForm> owned(NewForm<TQnDlgForm>());
  std::unique_ptr<TQnDlgStdForm> free(NewForm<TQnDlgStdForm>());
  owned->show();
  free->show();
  ASSERT_TRUE(owned->windowHandle());
  EXPECT_EQ(owned->windowHandle()->transientParent(), host.windowHandle());
  EXPECT_EQ(free->windowHandle()->transientParent(), nullptr);
  SetHandleDll(0);
}

TEST(OwnerWindow, RecreatedOwnerFormStaysTheOwnerHereAndInAnotherModule) {
  void* peer = ::dlopen(qPrintable(qntest::binDir() + "/FormsPeer.so"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(peer, nullptr) << ::dlerror();
  auto peerStart = reinterpret_cast<void (*)()>(::dlsym(peer, "FormsPeerStart"));
  auto peerStop = reinterpret_cast<void (*)()>(::dlsym(peer, "FormsPeerStop"));
  auto peerSet = reinterpret_cast<void (*)(uint64_t)>(::dlsym(peer, "FormsPeerSetHandleDll"));
  auto peerGet = reinterpret_cast<uint64_t (*)()>(::dlsym(peer, "FormsPeerHandleDll"));
  ASSERT_TRUE(peerStart && peerStop && peerSet && peerGet);
  StartMessageCapture();
  peerStart();

  std::unique_ptr<TQnDlgForm> ownerForm(NewForm<TQnDlgForm>());
  ownerForm->show();
  const win::HWND old = ownerForm->Handle();
  SetHandleDll(old);
  peerSet(old);
  peerSet(old);
  ownerForm->RecreateWnd();
  const win::HWND renewed = ownerForm->Handle();
  EXPECT_NE(renewed, old);
  EXPECT_FALSE(win::IsWindow(old));
  EXPECT_EQ(HandleDll(), renewed);
  EXPECT_EQ(peerGet(), renewed);
  // A module whose owner is another window does not follow.
  peerSet(12345);
  ownerForm->RecreateWnd();
  EXPECT_EQ(HandleDll(), ownerForm->Handle());
  EXPECT_EQ(peerGet(), 12345u);

  peerStop();
  StopMessageCapture();
  SetHandleDll(0);
  ::dlclose(peer);
}

TEST(OwnerWindow, AHungWindowDoesNotBlockTheOwnerChange) {
  // A top-level window of a thread that is busy for longer than the change waits.
  QThread hung;
  win::HWND busy = 0;
  std::atomic<bool> ready{false};
  QObject::connect(&hung, &QThread::started, [&] {
    win::WindowCreateParams params;
    params.className = QStringLiteral("QnBusy");
    params.proc = [](win::HWND w, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
      if (message == win::WM_USER) QThread::msleep(static_cast<unsigned long>(wParam));
      return win::DefWindowProc(w, message, wParam, lParam);
    };
    busy = win::CreateWindow(params);
    ready = true;
  });
  hung.start();
  while (!ready) QThread::msleep(1);
  ASSERT_TRUE(win::PostMessage(busy, win::WM_USER, 1800, 0));
  StartMessageCapture();
  SetHandleDll(0x700);
  QElapsedTimer clock;
  clock.start();
  NotifyHandleDllChanged(0x700, 0x701);
  EXPECT_LT(clock.elapsed(), 1700);
  EXPECT_EQ(HandleDll(), 0x701u);
  StopMessageCapture();
  SetHandleDll(0);
  win::DestroyWindow(busy);
  hung.quit();
  hung.wait();
}

TEST(FormFonts, TahomaDesignIsWidenedOnceAndTakesSegoeUi) {
  std::unique_ptr<TDesignedForm> form(NewForm<TDesignedForm>());
  EXPECT_EQ(form->width(), 452);
  EXPECT_EQ(form->height(), 300);
  EXPECT_EQ(form->minimumWidth(), 339);
  EXPECT_EQ(form->edit->geometry(), QRect(11, 10, 226, 21));
  // The form stands alone, so right-anchored controls are scaled as well.
  EXPECT_EQ(form->rightButton->geometry(), QRect(339, 10, 85, 25));
  EXPECT_EQ(form->fixedLabel->height(), 22);
  EXPECT_EQ(form->sizedLabel->height(), 20);
  EXPECT_EQ(form->font().family(), "Segoe UI");
  EXPECT_EQ(form->font().pointSize(), 9);
  EXPECT_EQ(form->ownFont->font().family(), "Segoe UI");
  EXPECT_EQ(form->ownFont->property("headingFont").value<QFont>().family(), "Segoe UI");
  EXPECT_EQ(form->ownFont->property("titleFont").toString(), "Tahoma");
  // Running the steps again changes nothing.
  form->AfterConstruction();
  EXPECT_EQ(form->width(), 452);
  form->show();
  formstest::SaveScreenshot(form.get(), "tahoma_form");
}

TEST(FormFonts, SegoeUiDesignIsLeftAlone) {
  std::unique_ptr<TDesignedForm> form(NewForm<TDesignedForm>("Segoe UI", 9));
  EXPECT_EQ(form->width(), 400);
  EXPECT_EQ(form->minimumWidth(), 300);
  EXPECT_EQ(form->fixedLabel->height(), 20);
}

TEST(FormFonts, NoMinimumWidthStaysNone) {
  auto form = std::make_unique<TDesignedForm>();
  form->setMinimumWidth(0);
  form->AfterConstruction();
  EXPECT_EQ(form->width(), 452);
  EXPECT_EQ(form->minimumWidth(), 0);
}

TEST(FormFonts, RightAnchoredControlsKeepTheirBoundsWhenAnchorsAreNotScaled) {
  std::unique_ptr<TDesignedForm> form(NewForm<TDesignedForm>("Segoe UI", 9));
  form->ScaleHorizontally(113, 100, false);
  EXPECT_EQ(form->rightButton->geometry(), QRect(300, 10, 75, 25));
  EXPECT_EQ(form->edit->geometry(), QRect(11, 10, 226, 21));
  EXPECT_EQ(form->minimumWidth(), 339);
}

TEST(FormFonts, AnEmbeddedFormMovesWithItsParentAndKeepsAnchorsOnlyWhenLaidOut) {
  QWidget panel;
  panel.resize(900, 600);
  auto placed = std::make_unique<TDesignedForm>();
  placed->setParent(&panel);
  placed->move(100, 5);
  placed->AfterConstruction();
  EXPECT_EQ(placed->geometry(), QRect(113, 5, 452, 300));
  EXPECT_EQ(placed->rightButton->geometry(), QRect(339, 10, 85, 25));

  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* laid = new TDesignedForm;
  layout->addWidget(laid);
  laid->AfterConstruction();
  EXPECT_EQ(laid->rightButton->geometry(), QRect(300, 10, 75, 25));
  EXPECT_EQ(laid->edit->geometry(), QRect(11, 10, 226, 21));
}

TEST(TextSize, FollowsTheSettingAtCreationAndWhileOpen) {
  EXPECT_EQ(SystemTextScale(), 100);
  TextScaleScope scope(125);
  EXPECT_EQ(SystemTextScale(), 125);
  std::unique_ptr<TDesignedForm> form(NewForm<TDesignedForm>());
  // Widened for the font first, then 125/100.
  EXPECT_EQ(form->width(), 565);
  EXPECT_EQ(form->height(), 375);
  EXPECT_EQ(form->edit->geometry(), QRect(14, 13, 283, 26));
  EXPECT_DOUBLE_EQ(form->font().pointSizeF(), 11.25);
  EXPECT_EQ(form->TextSizeFactor(), 125);
  form->show();
  // A change reaches the open form as the system's setting-change notice: new/old.
  win::SetTextScaleFactor(150);
  EXPECT_EQ(form->TextSizeFactor(), 150);
  EXPECT_EQ(form->width(), 678);
  EXPECT_EQ(form->height(), 450);
  formstest::SaveScreenshot(form.get(), "text_size_150");
}

TEST(ModuleBroadcast, OneAndThreeReachTheHooksTwoDoesNot) {
  TInitDirObj* module = CreateInitDirObj();
  int reloads = 0;
  module->SetPathsReloader([&] { ++reloads; });
  std::unique_ptr<TTablesForm> first(NewForm<TTablesForm>());
  std::unique_ptr<TTablesForm> second(NewForm<TTablesForm>());
  BroadcastPathsMessage(PATHS_BEFORE_CHANGE);
  EXPECT_EQ(first->before, 1);
  EXPECT_EQ(second->before, 1);
  BroadcastPathsMessage(PATHS_CHANGED);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(first->before + first->after + second->before + second->after, 2);
  BroadcastPathsMessage(PATHS_AFTER_CHANGE);
  EXPECT_EQ(first->after, 1);
  EXPECT_EQ(second->after, 1);
  FreeInitDirObj();
}

TEST(Centring, ScreenCentreDialogGoesToTheMonitorUnderThePointer) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  QScreen* left = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s->geometry().x() < 0) left = s;
  ASSERT_NE(left, nullptr);
  QCursor::setPos(left->geometry().center());
  auto dialog = std::make_unique<TQnDlgForm>();
  dialog->SetBorderStyle(TQnDlgStdForm::bsDialog);
  dialog->SetPosition(TQnDlgStdForm::poScreenCenter);
  dialog->resize(300, 200);
  dialog->AfterConstruction();
  const QRect area = left->availableGeometry();
  EXPECT_EQ(dialog->pos(), QPoint(((area.left() + area.right() + 1) - 300) / 2,
                                   ((area.top() + area.bottom() + 1) - 200) / 2));
  // A sizeable form is centred as any screen-centre form: on the main screen, wherever the
  // pointer is.
  QScreen* other = nullptr;
  for (QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) other = s;
  ASSERT_NE(other, nullptr);
  QCursor::setPos(other->geometry().center());
  auto sizeable = std::make_unique<TQnDlgForm>();
  sizeable->SetPosition(TQnDlgStdForm::poScreenCenter);
  sizeable->resize(300, 200);
  sizeable->move(10, 10);
  sizeable->AfterConstruction();
  const QRect main = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(sizeable->pos(), QPoint(((main.left() + main.right() + 1) - 300) / 2,
                                     ((main.top() + main.bottom() + 1) - 200) / 2));
  QCursor::setPos(100, 100);
}

TEST(Style, OnlyStyledFormTypesTakeTheCustomStyle) {
  SetAppStyleSheet("QDialog { background: #203040; }");
  std::unique_ptr<TStyledForm> styled(NewForm<TStyledForm>());
  std::unique_ptr<TQnDlgForm> plain(NewForm<TQnDlgForm>());
  EXPECT_TRUE(styled->IsStyled());
  EXPECT_FALSE(plain->IsStyled());
  EXPECT_EQ(styled->styleSheet(), AppStyleSheet());
  EXPECT_TRUE(plain->styleSheet().isEmpty());
  styled->setPalette(QPalette(QColor(0x20, 0x30, 0x40)));
  plain->setPalette(QPalette(QColor(0x20, 0x30, 0x40)));
  EXPECT_TRUE(styled->IsVclStyleDark());
  EXPECT_FALSE(plain->IsVclStyleDark());
  // A form inside a styled one asks it.
  auto* inner = new TQnDlgStdForm(styled.get());
  inner->setWindowFlags(Qt::Widget);
  EXPECT_TRUE(inner->IsStyled());
  SetAppStyleSheet(QString());
}

TEST(Style, StyledColorGivesTheStylesValueOfTheSameSystemColour) {
  SetAppStyleSheet("QDialog { background: #203040; }");
  std::unique_ptr<TStyledForm> styled(NewForm<TStyledForm>());
  auto* list = new QTreeWidget(styled.get());
  list->ensurePolished();
  QPalette painted = list->palette();
  painted.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
  painted.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
  list->setPalette(painted);
  const QColor systemBase = QApplication::palette().color(QPalette::Base);
  ASSERT_NE(systemBase, QApplication::palette().color(QPalette::Window));
  EXPECT_EQ(StyledColor(systemBase, list), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(StyledColor(QColor(1, 2, 3), list), QColor(1, 2, 3));  // no system colour
  std::unique_ptr<TQnDlgForm> plain(NewForm<TQnDlgForm>());
  auto* plainList = new QTreeWidget(plain.get());
  plainList->setPalette(painted);
  EXPECT_EQ(StyledColor(systemBase, plainList), systemBase);
  SetAppStyleSheet(QString());
}

TEST(Toolbars, NarrowFormShowsCaptionsAsHints) {
  auto form = std::make_unique<TQnDlgForm>();
  auto* layout = new QVBoxLayout(form.get());
  auto* toolBar = new QToolBar(form.get());
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->addAction("&Nuovo");
  toolBar->addAction("&Apri...");
  QAction* save = toolBar->addAction("&Salva");
  save->setToolTip("Salva il documento");
  layout->addWidget(toolBar);
  layout->addStretch();
  form->resize(600, 200);
  form->AfterConstruction();
  form->show();
  formstest::ProcessEvents();
  ASSERT_NE(form->ToolBarResize(), nullptr);
  ASSERT_EQ(form->ToolBarResize()->ToolBars().size(), 1u);
  auto tips = [&] {
    QStringList t;
    for (QAction* a : toolBar->actions()) t << toolBar->widgetForAction(a)->toolTip();
    return t;
  };
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

  form->resize(80, 200);
  formstest::ProcessEvents();
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(tips(), QStringList({"Nuovo", "Apri", "Salva il documento"}));
  EXPECT_TRUE(ToolBarShowsHints(toolBar));
  formstest::SaveScreenshot(form.get(), "narrow");

  form->resize(600, 200);
  formstest::ProcessEvents();
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_EQ(tips(), QStringList({"", "", "Salva il documento"}));
  formstest::SaveScreenshot(form.get(), "wide");
}

TEST(Toolbars, PlacedControlsCountAndHintsShowOnlyWhileCaptionsAreHidden) {
  auto form = std::make_unique<TQnDlgForm>();
  auto* layout = new QVBoxLayout(form.get());
  auto* toolBar = new QToolBar(form.get());
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->setProperty("qnShowHints", false);  // the designer turned its hints off
  QAction* save = toolBar->addAction("&Salva");
  save->setToolTip("Salva il documento");
  auto* filter = new QComboBox;
  filter->setMinimumWidth(300);
  toolBar->addWidget(filter);
  layout->addWidget(toolBar);
  layout->addStretch();
  form->resize(900, 200);
  form->AfterConstruction();
  form->show();
  formstest::ProcessEvents();
  QWidget* button = toolBar->widgetForAction(save);
  auto hover = [&] {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    return QToolTip::isVisible();
  };
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_FALSE(hover());

  // The button alone would fit; with the box beside it the captions go.
  form->resize(250, 200);
  formstest::ProcessEvents();
  EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_TRUE(hover());
  QToolTip::hideText();
}

TEST(HintWindow, TooltipsShowWithoutShadow) {
  ASSERT_TRUE(FormsAvailable());
  QWidget widget;
  widget.show();
  QToolTip::showText(widget.mapToGlobal(QPoint(5, 5)), "Salva il documento", &widget);
  ASSERT_TRUE(QToolTip::isVisible());
  int tips = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowType() == Qt::ToolTip && w->isVisible()) {
      ++tips;
      EXPECT_TRUE(w->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    }
  EXPECT_EQ(tips, 1);
  QToolTip::hideText();
}

TEST(Scaling, ValuesFollowTheScreenDpiOfQt) {
  TQnDlgForm form;
  EXPECT_EQ(form.ScaleValue(10), 10);
  EXPECT_EQ(form.UnscaleValue(10), 10);
  EXPECT_EQ(ScaleByScreenPpi(25), 25);
}
