/*
 * Shows pictures in maximised dialogs: an album stepped by hand, and one- or two-picture forms
 * whose course comes from a table. EggPictureForm finds the row for a year, and TFormEggPictures
 * turns it into two stacked images plus a click handler or a timer. Time passes through a
 * TEggClock, so the same code runs on Qt timers or on functions the caller supplies. The fade
 * works by giving a TEggImage one greyer picture after another.
 */
#include "info/eggs/egg_forms.h"

#include "info/eggs/egg_resources.h"
#include "info/eggs/fade_to_grey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QThread>
#include <QTimer>

namespace qn::info {
namespace {

const QString JPG = QStringLiteral("JPG");
// Index runs from 0 to 7; a ninth picture, 14_08, would be reached only after raising this to 9.
constexpr int ALBUM_SIZE = 8;

// TColor values are blue-green-red.
QColor FromTColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

}  // namespace

TEggClock TEggClock::Real() {
  TEggClock clock;
  // Timers owned by the form go with it at once: a pending single-shot timer would keep the
  // handler, whose code leaves with the library when a host unloads it.
  clock.After = [](QObject* owner, int ms, std::function<void()> fire) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(fire));
    timer->start(ms);
  };
  clock.Every = [](QObject* owner, int ms, std::function<void()> tick) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    timer->start(ms);
  };
  // Events run first, for at most the time left, and the 5 ms sleep keeps an idle wait from
  // spinning. Handlers run inside this call, and it can last a few milliseconds longer than asked.
  clock.Wait = [](int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - waited.elapsed()));
      QThread::msleep(5);
    }
  };
  return clock;
}

TEggImage::TEggImage(QWidget* parent, bool proportional) : QWidget(parent), FProportional(proportional) {}

void TEggImage::SetPicture(const QImage& picture) {
  FPicture = picture;
  update();
}

void TEggImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  QSize size = FPicture.size();
  // An 800 x 400 picture in a 400 x 400 area becomes 400 x 200, drawn from (0, 100). Unscaled, a
  // picture wider than the area gets a negative left edge and is cropped on both sides.
  if (FProportional) size.scale(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, FPicture);
}

void TEggImage::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (OnClick) OnClick();
}

void SetupEggWindow(QDialog& form, const QString& caption, TEggFrame frame, const QColor& colour) {
  form.setWindowTitle(caption);
  Qt::WindowFlags flags = Qt::Dialog;
  if (frame == TEggFrame::Borderless) flags |= Qt::FramelessWindowHint;
  // CustomizeWindowHint drops the default title bar hints, so the bar has just what is listed
  // here, without minimise or maximise.
  if (frame == TEggFrame::SystemMenuOnly)
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  form.setWindowFlags(flags);
  form.setWindowState(Qt::WindowMaximized);
  if (colour.isValid()) {
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, colour);
    form.setPalette(palette);
    form.setAutoFillBackground(true);
  }
}

TFormEgg2014::TFormEgg2014(QWidget* parent) : QDialog(parent) {
  SetupEggWindow(*this, QStringLiteral("18/06/2014"), TEggFrame::Borderless, Qt::black);
  LabelTitle = new QLabel(QStringLiteral("18/06/2014"), this);
  LabelTitle->setStyleSheet(QStringLiteral("color: white; font-size: 20pt;"));
  LabelTitle->setAlignment(Qt::AlignCenter);
  Image = new TEggImage(this);
  ButtonPrior = new QPushButton(QStringLiteral("<"), this);
  ButtonNext = new QPushButton(QStringLiteral(">"), this);
  ButtonClose = new QPushButton(QStringLiteral("X"), this);
  for (QPushButton* button : {ButtonPrior, ButtonNext, ButtonClose}) button->setFixedSize(40, 40);
  connect(ButtonPrior, &QPushButton::clicked, this, [this] { SetImage(Index - 1); });
  connect(ButtonNext, &QPushButton::clicked, this, [this] { SetImage(Index + 1); });
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
  // Comes last because it ends in Recentre, which moves the title, the image and the three
  // buttons.
  SetImage(0);
}

void TFormEgg2014::SetImage(int index) {
  // Steps past either end wrap: -1 gives 7 and 8 gives 0. This is no modulo, so 10 also gives 0.
  Index = index < 0 ? ALBUM_SIZE - 1 : index >= ALBUM_SIZE ? 0 : index;
  Image->SetPicture(LoadJpegResource(JPG, QStringLiteral("14_%1").arg(Index, 2, 10, QLatin1Char('0'))));
  Recentre();
}

void TFormEgg2014::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Recentre();
}

void TFormEgg2014::Recentre() {
  const int w = width(), h = height();
  LabelTitle->setGeometry(0, 8, w, 40);
  ButtonClose->move(w - ButtonClose->width() - 8, 8);
  ButtonPrior->move(8, (h - ButtonPrior->height()) / 2);
  ButtonNext->move(w - ButtonNext->width() - 8, (h - ButtonNext->height()) / 2);
  const QSize size = Image->Picture().size();
  Image->setGeometry((w - size.width()) / 2, (h - size.height()) / 2, size.width(), size.height());
}

const TEggPictureForm* EggPictureForm(int year) {
  const QColor none;
  // 14186753 is 0xD87901: red 1, green 121, blue 216.
  const QColor blue = FromTColor(14186753);
  // Static, so the returned pointer stays valid after the call. The delay is 0 in the rows whose
  // behaviour starts no timer.
  static const struct {
    int Year;
    TEggPictureForm Form;
  } forms[] = {
      {2015, {QStringLiteral("16/06/2015"), TEggFrame::SystemMenuOnly, none, "15_00", "", TEggBehaviour::Single, 0, false}},
      {2017, {QStringLiteral("16/06/2016"), TEggFrame::Captioned, none, "17_00", "17_01", TEggBehaviour::ClickShowsSecond, 0, false}},
      {2018, {QStringLiteral("28/06/2017"), TEggFrame::Captioned, none, "18_00", "", TEggBehaviour::Single, 0, false}},
      {2020, {QStringLiteral("20/06/2019"), TEggFrame::Captioned, none, "20_00", "20_01", TEggBehaviour::Alternate, 5000, true}},
      {2021, {QStringLiteral("02/07/2020"), TEggFrame::Captioned, none, "21_00", "", TEggBehaviour::FadeOnce, 5000, true}},
      {2023, {QStringLiteral("06/07/2022"), TEggFrame::Borderless, blue, "23_00", "23_01", TEggBehaviour::FadeThenSecond, 3500, true}},
      {2024, {QStringLiteral("22/06/2023"), TEggFrame::Borderless, blue, "24_00", "24_01", TEggBehaviour::FadeThenSecond, 3500, true}},
  };
  for (const auto& entry : forms)
    if (entry.Year == year) return &entry.Form;
  return nullptr;
}

// The form keeps a reference to `setup`, not a copy, and FadeFirst reads it later: the row must
// outlive the form.
TFormEggPictures::TFormEggPictures(const TEggPictureForm& setup, TEggClock clock, QWidget* parent)
    : QDialog(parent), FSetup(setup), FClock(std::move(clock)) {
  SetupEggWindow(*this, setup.Caption, setup.Frame, setup.Colour);
  auto* stack = new QStackedLayout(this);
  // StackAll gives both images the same full area; show and hide then pick the one that is seen.
  stack->setStackingMode(QStackedLayout::StackAll);
  ImageFirst = new TEggImage(this, setup.Proportional);
  ImageSecond = new TEggImage(this, setup.Proportional);
  ImageFirst->SetPicture(LoadJpegResource(JPG, setup.First));
  if (!setup.Second.isEmpty()) ImageSecond->SetPicture(LoadJpegResource(JPG, setup.Second));
  stack->addWidget(ImageFirst);
  stack->addWidget(ImageSecond);
  ImageSecond->hide();
  ImageFirst->show();
  switch (setup.Behaviour) {
    case TEggBehaviour::Single:
      break;
    case TEggBehaviour::ClickShowsSecond:
      ImageFirst->OnClick = [this] {
        ImageFirst->hide();
        ImageSecond->show();
      };
      break;
    case TEggBehaviour::Alternate:
      FClock.Every(this, setup.DelayMs, [this] {
        ImageFirst->setVisible(!ImageFirst->isVisible());
        // Reads the state the line above has just set, so the second image is the opposite of the
        // first.
        ImageSecond->setVisible(!ImageFirst->isVisible());
      });
      break;
    case TEggBehaviour::FadeOnce:
    case TEggBehaviour::FadeThenSecond:
      ImageSecond->OnClick = [this] { accept(); };
      FClock.After(this, setup.DelayMs, [this] { FadeFirst(); });
      break;
  }
}

void TFormEggPictures::FadeFirst() {
  // Each step fades this untouched copy; fading the previous step again would compound the grey.
  const QImage original = ImageFirst->Picture();
  // Levels run 0, 5, ... 255 (5 x 51), and the waits add up to 52 x 80 = 4160 ms.
  for (int i = 0; i < FADE_STEPS; ++i) {
    QImage step = original.convertToFormat(QImage::Format_RGB32);
    FadeToGrey(step, 5 * i);
    ImageFirst->SetPicture(step);
    ImageFirst->repaint();
    // A Wait supplied by the caller need not run events, so they are run here as well.
    QCoreApplication::processEvents();
    FClock.Wait(FADE_STEP_MS);
  }
  // FadeOnce ends here, with the grey picture left on show.
  if (FSetup.Behaviour != TEggBehaviour::FadeThenSecond) return;
  ImageFirst->hide();
  ImageSecond->show();
}

}  // namespace qn::info
