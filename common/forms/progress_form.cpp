// The module's progress form and the counted hourglass.
#include "common/forms/progress_form.h"

#include "common/forms/control_props.h"
#include "common/forms/owner_window.h"
#include "common/forms/scale_math.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "platform/win/ticks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace qn {

namespace {
TFormProgBar* gProgBar = nullptr;
bool gOverrideCursor = false;  // this module set the application's override cursor
}  // namespace

std::optional<int> TProgressSteps::Inc() {
  ++internal_;
  if (max_ <= 0 || internal_ > max_) return std::nullopt;
  const int p = RoundHalfEven(static_cast<double>(internal_) / max_ * 100.0);
  if (p > position_ || p == 100) {
    position_ = p;
    return p;
  }
  return std::nullopt;
}

TFormProgBar::TFormProgBar(QWidget* owner, win::HWND parentHandle)
    : TQnDlgStdForm(owner, false), parentHandle_(parentHandle) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  resize(360, 72);
  labelAttendere_ = new QLabel(this);
  labelAttendere_->setGeometry(8, 8, 344, 17);
  progressBar_ = new QProgressBar(this);
  progressBar_->setGeometry(8, 34, 262, 20);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  buttonAnnulla_ = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  buttonAnnulla_->setGeometry(277, 31, 75, 25);
  buttonAnnulla_->installEventFilter(this);
  QObject::connect(buttonAnnulla_, &QPushButton::clicked, this, [this] { annullato_ = true; });
  delayTimer_ = new QTimer(this);
  delayTimer_->setSingleShot(true);
  QObject::connect(delayTimer_, &QTimer::timeout, this, [this] {
    progressBar_->setValue(steps_.Position());
    ShowNow();
  });
  // Without an owner it stays above the windows it reports on.
  if (!parentHandle_) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

TFormProgBar::~TFormProgBar() {
  // Only the requests this form made: another caller's hourglass stays.
  for (; hourGlassRequests_ > 0; --hourGlassRequests_) ScreenCursor().SetDefault();
  delayTimer_->stop();
  if (gProgBar == this) gProgBar = nullptr;
}

void TFormProgBar::Init(int maxValue, win::HWND handle) {
  ProgressStart(AppTitle(), QStringLiteral("Attendere..."), maxValue, false, handle, 0);
}

void TFormProgBar::ShowAfter(int delayMs) {
  if (delayMs != 0) {
    ScreenCursor().SetHourGlass();
    ++hourGlassRequests_;
    delayTimer_->start(delayMs);
    return;
  }
  ShowNow();
}

void TFormProgBar::ShowNow() {
  // The owner given at creation holds the form above it however late it shows.
  if (parentHandle_) {
    winId();
    if (QWindow* owner = QWindowOfHandle(parentHandle_); owner && windowHandle())
      windowHandle()->setTransientParent(owner);
  }
  show();
  repaint();
}

bool TFormProgBar::ShowPending() const { return delayTimer_->isActive(); }

bool TFormProgBar::Inc() {
  if (const std::optional<int> p = steps_.Inc()) {
    progressBar_->setValue(*p);
    PumpMessages();
  }
  return !ConfirmCancel();
}

bool TFormProgBar::ConfirmCancel() {
  if (!annullato_) return false;
  const int answer = AppMessageBox(QStringLiteral("Annullare l'operazione in corso?"),
                                   win::MB_YESNO | win::MB_ICONQUESTION, Handle());
  if (answer == win::IDNO) annullato_ = false;
  return annullato_;
}

namespace {

// While the form pumps, input from the user reaches the form and its children only: the
// operation's caller must not be clicked, typed into or closed beneath it.
class TFormInputOnly : public QObject {
 public:
  explicit TFormInputOnly(QWidget* form)
      : form_(form), modalBefore_(QApplication::activeModalWidget()), popupBefore_(QApplication::activePopupWidget()) {}
  bool formEventSeen = false;  // something for the form or its children was handled

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    if (!widget) return false;
    if (widget == form_ || form_->isAncestorOf(widget)) {
      formEventSeen = true;
      return false;
    }
    // A box or menu opened meanwhile is answered as usual; the caller's own dialog is not.
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* popup = QApplication::activePopupWidget();
    for (const QWidget* open : {modal != modalBefore_ ? modal : nullptr, popup != popupBefore_ ? popup : nullptr})
      if (open && (widget == open || open->isAncestorOf(widget))) return false;
    return event->spontaneous() && IsUserInput(event->type());
  }

 private:
  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::Close:
        return true;
      default:
        return false;
    }
  }
  QWidget* form_;
  const QWidget* modalBefore_;  // the modal dialog and popup already open when the pump began
  const QWidget* popupBefore_;
};

}  // namespace

bool TFormProgBar::PumpMessages() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  TFormInputOnly filter(this);
  app->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app->removeEventFilter(&filter);
  return filter.formEventSeen;
}

void TFormProgBar::Position(int newPos, const QString& message) {
  if (!message.isEmpty()) labelAttendere_->setText(message);
  progressBar_->setValue(std::clamp(progressBar_->value() + newPos, progressBar_->minimum(), progressBar_->maximum()));
  repaint();
}

void TFormProgBar::PositionEx(int position, const QString& message) {
  if (position == steps_.Position()) return;
  steps_.SetPosition(position);
  const quint32 now = win::GetTickCount();
  if (isVisible() && now - lastTickCount_ >= 250) {
    lastTickCount_ = now;
    if (!message.isEmpty()) labelAttendere_->setText(message);
    // The bar runs 0..100 whatever the step count: positions beyond it are shown full.
    progressBar_->setValue(std::clamp(position, progressBar_->minimum(), progressBar_->maximum()));
    repaint();
  }
  PumpMessages();
}

void TFormProgBar::CloseForm() {
  nowCanClose_ = true;
  close();
}

void TFormProgBar::closeEvent(QCloseEvent* event) {
  if (nowCanClose_) event->accept();
  else event->ignore();
}

void TFormProgBar::reject() {
  if (nowCanClose_) TQnDlgStdForm::reject();
}

bool TFormProgBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buttonAnnulla_) {
    if (event->type() == QEvent::Enter) {
      bkCursor_ = ScreenCursorShape();
      cursorSaved_ = true;
      SetScreenCursorShape(Qt::ArrowCursor);
    } else if (event->type() == QEvent::Leave && cursorSaved_) {
      cursorSaved_ = false;
      SetScreenCursorShape(static_cast<Qt::CursorShape>(bkCursor_));
    }
  }
  return TQnDlgStdForm::eventFilter(watched, event);
}

// --- free routines -------------------------------------------------------------------------

TFormProgBar* ProgressForm() { return gProgBar; }

bool ProgressStart(const QString& caption, const QString& message, int max, bool showCancel,
                   win::HWND parentHandle, int delayMs) {
  // A caller without a widget application (or off its GUI thread) gets no form.
  if (!FormsAvailable()) return true;
  if (!gProgBar) gProgBar = NewForm<TFormProgBar>(nullptr, parentHandle);
  TFormProgBar* form = gProgBar;
  form->setWindowTitle(caption.isEmpty() ? AppTitle() : caption);
  form->LabelAttendere()->setText(message.isEmpty() ? QStringLiteral("Attendere...") : message);
  form->Steps().Start(max);
  form->ProgressBar()->setRange(0, 100);
  form->ProgressBar()->setValue(0);
  QPushButton* button = form->ButtonAnnulla();
  button->setVisible(showCancel);
  if (!showCancel) {
    QProgressBar* bar = form->ProgressBar();
    bar->resize(button->x() + button->width() - form->ScaleValue(10), bar->height());
  }
  form->ShowAfter(delayMs);
  return true;
}

bool ProgressStep(bool endIt, const QString& message) {
  if (!gProgBar) return true;
  if (endIt) {
    ProgressEnd();
    return true;
  }
  const bool goOn = gProgBar->Inc();
  if (gProgBar && !message.isEmpty()) gProgBar->LabelAttendere()->setText(message);
  return goOn;
}

void ProgressPosition(int position, const QString& message) {
  if (gProgBar) gProgBar->PositionEx(position, message);
}

void ProgressEnd() {
  if (!gProgBar) return;
  gProgBar->CloseForm();
  if (!gProgBar->isVisible()) ProgressFree();
}

bool ProgressCancelled() { return gProgBar ? gProgBar->ConfirmCancel() : false; }

void ProgressFree() {
  TFormProgBar* form = gProgBar;
  gProgBar = nullptr;
  delete form;
}

// --- hourglass -----------------------------------------------------------------------------

void SetScreenCursorShape(Qt::CursorShape shape) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (shape == Qt::ArrowCursor) {
    if (gOverrideCursor) QGuiApplication::restoreOverrideCursor();
    gOverrideCursor = false;
  } else if (gOverrideCursor) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
    gOverrideCursor = true;
  }
}

Qt::CursorShape ScreenCursorShape() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Qt::ArrowCursor;
  const QCursor* c = QGuiApplication::overrideCursor();
  return c ? c->shape() : Qt::ArrowCursor;
}

TScreenCursor::~TScreenCursor() { SetScreenCursorShape(Qt::ArrowCursor); }

void TScreenCursor::SetHourGlass() { SetCursor(Qt::WaitCursor); }
void TScreenCursor::SetDefault() { SetCursor(Qt::ArrowCursor); }

void TScreenCursor::SetCursor(Qt::CursorShape value) {
  if (value == Qt::WaitCursor) ++hourGlass_;
  else if (value == Qt::ArrowCursor && hourGlass_ > 0) --hourGlass_;
  cursor_ = hourGlass_ > 0 ? Qt::WaitCursor : Qt::ArrowCursor;
  SetScreenCursorShape(cursor_);
}

TScreenCursor& ScreenCursor() {
  static TScreenCursor cursor;
  return cursor;
}

}  // namespace qn
