// The reindex form: a tool window without border icons, centred on the screen.
#include "tables/project/ui/reindex_form.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "common/messages/app_message_box.h"

namespace qn {

namespace {
constexpr int kFrameWidth = 256, kFrameHeight = 40;
constexpr int kRecords = 8;
}  // namespace

TFormReindex::TFormReindex()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(AppTitle());
  setFixedSize(WIDTH, HEIGHT);
  LabelRiorganizza = new QLabel(QStringLiteral("Riorganizzazione indice:"), this);
  LabelRiorganizza->setGeometry(8, 48, 265, 16);
  LabelFileName = new QLabel(QStringLiteral("Nome del file"), this);
  LabelFileName->setGeometry(8, 66, 265, 33);
  LabelFileName->setWordWrap(true);
  LabelFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AnimateReindex = new QLabel(this);
  AnimateReindex->setGeometry(12, 4, kFrameWidth, kFrameHeight);
  AnimateReindex->setPixmap(AnimationFrame(0));
  FTimer = new QTimer(this);
  FTimer->setInterval(80);
  connect(FTimer, &QTimer::timeout, this, &TFormReindex::NextFrame);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(WIDTH / 2, HEIGHT / 2));
}

TFormReindex::~TFormReindex() {
  FTimer->stop();
  QCoreApplication::processEvents();
}

QPixmap TFormReindex::AnimationFrame(int frame) {
  QPixmap pixmap(kFrameWidth, kFrameHeight);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Records of different lengths; one at a time slides to its place in order.
  const int step = frame % ANIMATION_FRAMES;
  for (int i = 0; i < kRecords; ++i) {
    const int length = 40 + ((i * 37) % kRecords) * 20;
    const bool moving = i == step % kRecords;
    const int shift = moving ? (step < kRecords ? step * 3 : (ANIMATION_FRAMES - step) * 3) : 0;
    painter.setBrush(moving ? QColor(30, 110, 200) : QColor(150, 170, 195));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8 + shift, 2 + i * 4.6, length, 3.4), 1.5, 1.5);
  }
  painter.setPen(QPen(QColor(30, 110, 200), 2));
  const int arrow = 200 + (step % 4) * 6;
  painter.drawLine(arrow - 16, 20, arrow, 20);
  painter.drawLine(arrow - 6, 14, arrow, 20);
  painter.drawLine(arrow - 6, 26, arrow, 20);
  return pixmap;
}

void TFormReindex::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FActivating) return;
  FActivating = true;
  FTimer->start();
  AnimateReindex->repaint();
  QCoreApplication::processEvents();
  FActivating = false;
}

void TFormReindex::NextFrame() {
  FFrame = (FFrame + 1) % ANIMATION_FRAMES;
  AnimateReindex->setPixmap(AnimationFrame(FFrame));
}

void TFormReindex::ShowText(const QString& text) {
  LabelFileName->setText(text);
  show();
  // The rebuild holds the thread: each report moves the animation on by itself.
  NextFrame();
  repaint();
}

QString TFormReindex::Text() const { return LabelFileName->text(); }

}  // namespace qn
