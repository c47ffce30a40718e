#include "info/qn_hint.h"

#include "common/settings/registry_routines.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace qn::info {

bool HighColorScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return !screen || screen->depth() > 15;
}

TQnHint::TQnHint(TStartTimer startTimer) : startTimer_(std::move(startTimer)) {
  HintEnabled = RegReadInt(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("HintEnabled"), 1, true) == 1;
  if (!startTimer_) {
    // A timer of our own goes with the hint: a pending single-shot one would keep the
    // handler, whose code leaves with the library when a host unloads it.
    startTimer_ = [this](int ms, std::function<void()> hide) {
      auto* timer = new QTimer(this);
      timer->setSingleShot(true);
      connect(timer, &QTimer::timeout, this, [timer, hide = std::move(hide)] {
        hide();
        timer->deleteLater();
      });
      timer->start(ms);
      return true;
    };
  }
}

TQnHint::~TQnHint() { HideHint(); }

bool TQnHint::OnHint(const QString& hintStr, const QPoint& pointer) {
  if (!HintEnabled || hintStr == LastHint) return false;
  LastHint = hintStr;
  // A control without a hint text shows no window: only a text is ever shown.
  if (hintStr.isEmpty()) {
    HideHint();
    return false;
  }
  if (!hint_) {
    hint_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // Pale yellows: (255, 255, 231) on a rich screen, (255, 255, 204) otherwise.
    const QColor back = HighColorScreen() ? QColor(255, 255, 231) : QColor(255, 255, 204);
    hint_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid black; padding: 2px; }").arg(back.name()));
    hint_->setWordWrap(true);
  }
  hint_->setText(hintStr);
  const QRect text = hint_->fontMetrics().boundingRect(QRect(0, 0, MAX_WIDTH, 10000), Qt::TextWordWrap, hintStr);
  hint_->setFixedWidth(std::min(MAX_WIDTH, text.width() + 8));
  hint_->adjustSize();
  hint_->move(pointer + QPoint(2, 22));
  hint_->show();
  const int generation = ++generation_;
  if (!startTimer_(1000, [this, generation] {
        if (generation == generation_) HideHint();
      }))
    HideHint();
  return true;
}

void TQnHint::HideHint() {
  delete hint_;
  hint_ = nullptr;
}

bool TQnHint::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ToolTip) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  OnHint(widget->toolTip(), static_cast<QHelpEvent*>(event)->globalPos());
  return true;  // never the platform's own tooltip
}

}  // namespace qn::info
