/*
 * Runs a small shooting game in which hits uncover a hidden photo. TGame holds the rules and draws
 * into images without any widget; TFormGame feeds it clicks and timer ticks and shows the
 * resulting BitmapWork. A tick moves the sprites, tests and moves the shots, redraws the field and
 * reports whether the game goes on. Hits are recorded by painting splashes on BitmapMask, which
 * lasts between frames, while BitmapWork is rebuilt from it for each drawing. Randomness and the
 * timer can be supplied by the caller, which makes a game repeatable.
 */
#include "info/eggs/game.h"

#include "common/messages/app_message_box.h"
#include "common/forms/owner_window.h"
#include "info/eggs/egg_resources.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qn::info {
namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return int(std::nearbyint(value)); }

constexpr int TICK_MS = 25;
constexpr int PANEL_HEIGHT = 81;
constexpr int BORDER = 2;

}  // namespace

const QString TFormGame::CAPTION = QStringLiteral("Norvane");

// The functions share one generator through the shared pointer, so copies of the result draw from
// the same sequence. Int answers 0 for a range of zero or less, as when a sprite is as wide as the
// field.
TGameRandom TGameRandom::Seeded(quint32 seed) {
  auto generator = std::make_shared<QRandomGenerator>(seed);
  TGameRandom random;
  random.Int = [generator](int n) { return n > 0 ? int(generator->bounded(n)) : 0; };
  random.Real = [generator] { return generator->generateDouble(); };
  random.Generator = generator;
  return random;
}

TGameRandom TGameRandom::FromClock() {
  TGameRandom random = Seeded(quint32(QDateTime::currentMSecsSinceEpoch()));
  // NewGame calls this before placing sprites. Seeded sets no Reseed, so there a further game
  // continues the sequence.
  random.Reseed = [generator = random.Generator] { generator->seed(quint32(QDateTime::currentMSecsSinceEpoch())); };
  return random;
}

// X and Y are the centre, hence the half sizes. A step that would cross an edge reverses that
// direction and scales it by 0.6 to 1.4: speed 2.5 with a draw of 0.25 becomes -2.0. The step then
// taken already uses the new speed.
void TObj::Move(int maxX, int maxY, const TGameRandom& random) {
  const int nextX = Round(X + DirX);
  if (nextX < W / 2 || nextX > maxX - W / 2) DirX = -(random.Real() * 0.8 + 0.6) * DirX;
  const int nextY = Round(Y + DirY);
  if (nextY < H / 2 || nextY > maxY - H / 2) DirY = -(random.Real() * 0.8 + 0.6) * DirY;
  X += DirX;
  Y += DirY;
}

void TObj::MoveFire() {
  X += DirX;
  Y += DirY;
  // A shot past the top is only marked here; the next Tick removes it from FireList.
  if (Y < 0) Fired = true;
}

// Tests this object's centre against the other's box, edges excluded, so the shot must be the
// caller and the sprite the argument.
bool TObj::IntersectWith(const TObj& obj) const {
  return X > obj.X - obj.W / 2 && X < obj.X + obj.W / 2 && Y > obj.Y - obj.H / 2 && Y < obj.Y + obj.H / 2;
}

TGamePictures TGamePictures::FromResources() {
  TGamePictures pictures;
  pictures.Photo = LoadJpegResource(QStringLiteral("QNDATA"), QStringLiteral("PHOTO"));
  pictures.Splash = LoadBitmapResource(QStringLiteral("SPLASH"));
  pictures.Arrow = LoadBitmapResource(QStringLiteral("UFO"));
  // The first missing number ends the list: without SPRITE2, a SPRITE3 would not be loaded.
  for (int i = 0;; ++i) {
    const QImage sprite = LoadBitmapResource(QStringLiteral("SPRITE%1").arg(i));
    if (sprite.isNull()) break;
    pictures.Sprites.push_back(sprite);
  }
  pictures.Fire = LoadBitmapResource(QStringLiteral("FIRE"));
  return pictures;
}

TGame::TGame(TGamePictures pictures, TGameRandom random) : FRandom(std::move(random)) {
  // Photo and cover must share size and 32-bit format, because DrawField combines them pixel by
  // pixel at the same coordinates.
  BitmapFull = pictures.Photo.convertToFormat(QImage::Format_RGB32);
  // A new cover is white: the photo starts hidden.
  BitmapMask = QImage(BitmapFull.size(), QImage::Format_RGB32);
  BitmapMask.fill(Qt::white);
  BitmapWork = BitmapMask;
  BitmapSplash = pictures.Splash.convertToFormat(QImage::Format_ARGB32);
  BitmapArrow = pictures.Arrow.convertToFormat(QImage::Format_ARGB32);
  ImageList = std::move(pictures.Sprites);
  // NewGame takes the sprite size from the first image and DrawField divides by the list's size,
  // so the list must not be empty.
  if (ImageList.empty()) ImageList.push_back(QImage(32, 32, QImage::Format_ARGB32));
  ImageFire = pictures.Fire;
  ArrowPos = FieldWidth() / 2;
}

int TGame::RandomSign() { return FRandom.Int(10) < 5 ? 1 : -1; }

void TGame::NewGame() {
  if (FRandom.Reseed) FRandom.Reseed();
  for (int i = 0; i < SPRITES; ++i) {
    auto sprite = std::make_unique<TObj>();
    sprite->ImageIndex = FRandom.Int(int(ImageList.size()));
    sprite->W = ImageList.front().width();
    sprite->H = ImageList.front().height();
    // Keeps the whole sprite inside: in a field 400 wide, a sprite of 32 gets a centre from 16 to
    // 383.
    sprite->X = FRandom.Int(FieldWidth() - sprite->W) + sprite->W / 2;
    sprite->Y = FRandom.Int(FieldHeight() - sprite->H) + sprite->H / 2;
    // Speeds are 0.5, 1.5 or 2.5, so no sprite stands still. Drawing the speed in its own
    // statement fixes its order before the sign; within one expression the order would be
    // unspecified and a seed might not repeat.
    const double speedX = FRandom.Int(3) + 0.5;
    sprite->DirX = speedX * RandomSign();
    const double speedY = FRandom.Int(3) + 0.5;
    sprite->DirY = speedY * RandomSign();
    ObjList.push_back(std::move(sprite));
  }
  NrColpi = SHOTS;
  DrawField();
}

bool TGame::Fire(int x) {
  // A field 400 wide accepts x from 1 to 398. A refused click costs no shot.
  if (x <= 0 || x >= FieldWidth() - 1 || NrColpi <= 0) return false;
  auto shot = std::make_unique<TObj>();
  shot->ImageIndex = 0;
  shot->W = ImageFire.width() / 2;
  shot->H = ImageFire.height() / 2;
  shot->X = x;
  shot->Y = FieldHeight() - shot->H;
  shot->DirY = SHOT_SPEED;
  FireList.push_back(std::move(shot));
  --NrColpi;
  return true;
}

TGame::TOutcome TGame::Tick(int mouseX) {
  for (auto& sprite : ObjList)
    if (!sprite->Fired) sprite->Move(FieldWidth(), FieldHeight(), FRandom);
  // Runs backwards so that erasing a shot does not shift those still to be visited.
  for (size_t i = FireList.size(); i-- > 0;) {
    TObj& shot = *FireList[i];
    if (!shot.Fired) {
      for (auto sprite = ObjList.begin(); sprite != ObjList.end(); ++sprite) {
        if ((*sprite)->Fired || !shot.IntersectWith(**sprite)) continue;
        // The splash needs the sprite's position, so it comes before the erase. The erase
        // invalidates the iterator, so the loop must end there; one shot thus takes one sprite at
        // most.
        Splash(Round((*sprite)->X), Round((*sprite)->Y));
        shot.Fired = true;
        ObjList.erase(sprite);
        break;
      }
    }
    if (shot.Fired)
      FireList.erase(FireList.begin() + std::ptrdiff_t(i));
    else
      shot.MoveFire();
  }
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  ArrowPos = std::clamp(mouseX, 0, std::max(0, FieldWidth() - 1));
  DrawField();
  if (ObjList.empty()) {
    // A black cover hides nothing, so the second drawing shows the whole photo.
    BitmapMask.fill(Qt::black);
    DrawField();
    return TOutcome::Won;
  }
  // With no shots left the game still waits for those in flight, as the last one may yet win.
  if (FireList.empty() && NrColpi <= 0) return TOutcome::Lost;
  return TOutcome::Playing;
}

void TGame::Splash(int x, int y) {
  if (BitmapSplash.isNull()) return;
  const int width = FRandom.Int(200) + 80;
  // Keeps the splash's proportions: a 100 x 50 picture drawn 160 wide is 80 high. Widths run from
  // 80 to 279.
  const int height = width * BitmapSplash.height() / BitmapSplash.width();
  QPainter painter(&BitmapMask);
  painter.drawImage(QRect(x - width / 2, y - height / 2, width, height), BitmapSplash);
}

void TGame::DrawField() {
  BitmapWork = BitmapMask.copy();
  for (int y = 0; y < BitmapWork.height(); ++y) {
    auto* work = reinterpret_cast<QRgb*>(BitmapWork.scanLine(y));
    const auto* photo = reinterpret_cast<const QRgb*>(BitmapFull.constScanLine(y));
    // The cover's bits are inverted and used as a mask: white gives black, black gives the photo,
    // and cover 0xF0 over photo 0xAB gives 0x0B. Alpha is masked away too, so it is set again.
    for (int x = 0; x < BitmapWork.width(); ++x) work[x] = (photo[x] & ~work[x]) | 0xFF000000u;
  }
  QPainter painter(&BitmapWork);
  for (const auto& sprite : ObjList)
    if (!sprite->Fired)
      painter.drawImage(QPoint(Round(sprite->X) - sprite->W / 2, Round(sprite->Y) - sprite->H / 2),
                        ImageList[size_t(sprite->ImageIndex) % ImageList.size()]);
  for (const auto& shot : FireList)
    if (!shot->Fired) painter.drawImage(QPoint(Round(shot->X) - shot->W / 2, Round(shot->Y) - shot->H / 2), ImageFire);
  painter.drawImage(QPoint(ArrowPos - BitmapArrow.width() / 2, FieldHeight() - BitmapArrow.height()), BitmapArrow);
}

TFormGame::TFormGame(QWidget* parent, TGameRandom random, TGamePictures pictures, std::function<void(bool run)> runTimer)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Game(std::move(pictures), std::move(random)) {
  setWindowTitle(CAPTION);
  const int fieldW = Game.FieldWidth(), fieldH = Game.FieldHeight();
  setFixedSize(fieldW + 2 * BORDER, fieldH + PANEL_HEIGHT + 2 * BORDER);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);
  Image = new QLabel(this);
  Image->setGeometry(BORDER, BORDER, fieldW, fieldH);
  Image->setCursor(Qt::CrossCursor);
  auto* panel = new QWidget(this);
  panel->setGeometry(BORDER, BORDER + fieldH, fieldW, PANEL_HEIGHT);
  auto* row = new QHBoxLayout(panel);
  row->addWidget(new QLabel(QStringLiteral("Munizioni:"), panel));
  StaticText1 = new QLabel(panel);
  StaticText1->setWordWrap(true);
  row->addWidget(StaticText1, 1);
  Button2 = new QPushButton(QStringLiteral("Gioca"), panel);
  Button1 = new QPushButton(QStringLiteral("Chiudi"), panel);
  row->addWidget(Button2);
  row->addWidget(Button1);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  RunTimer = std::move(runTimer);
  if (!RunTimer) {
    auto* timer = new QTimer(this);
    timer->setInterval(TICK_MS);
    connect(timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    // Used when the caller gives no timer function; 25 ms makes about 40 ticks a second.
    RunTimer = [timer](bool run) { run ? timer->start() : timer->stop(); };
  }
  // The field's clicks fire.
  struct ClickFilter : QObject {
    TFormGame* Form;
    explicit ClickFilter(TFormGame* form) : QObject(form), Form(form) {}
    bool eventFilter(QObject*, QEvent* event) override {
      // The second press of a quick pair comes as a double click: it fires too.
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        Form->ImageMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().x());
      // False lets the label handle the event as usual.
      return false;
    }
  };
  Image->installEventFilter(new ClickFilter(this));
  // Starts the first game at once; it must follow the setup of the labels, the buttons and
  // RunTimer, which it uses.
  Button2Click();
}

void TFormGame::SetTimer(bool run) {
  FTimerRunning = run;
  if (RunTimer) RunTimer(run);
}

// One "o" per shot left: 3 shots show as "ooo".
void TFormGame::ShowShots() { StaticText1->setText(QString(Game.NrColpi, QLatin1Char('o'))); }

void TFormGame::ShowField() {
  Image->setPixmap(QPixmap::fromImage(Game.BitmapWork));
  Image->repaint();
}

void TFormGame::Button2Click() {
  // Stays disabled until TimerTimer sees the game end, so a running game cannot be started over.
  Button2->setEnabled(false);
  Game.NewGame();
  ShowShots();
  SetTimer(true);
  ShowField();
}

void TFormGame::ImageMouseDown(int x) {
  if (Game.Fire(x)) ShowShots();
}

void TFormGame::TimerTimer(std::optional<int> mouseX) {
  // The cursor may be outside the field, giving a negative or too large x; Tick clamps it.
  const int x = mouseX ? *mouseX : Image->mapFromGlobal(QCursor::pos()).x();
  const TGame::TOutcome outcome = Game.Tick(x);
  ShowField();
  if (outcome == TGame::TOutcome::Playing) return;
  // Stopped before the message, so that no tick plays on while it is open.
  SetTimer(false);
  AppMessageBox(outcome == TGame::TOutcome::Won ? QStringLiteral("Complimenti!") : QStringLiteral("Spiacenti, hai perso!"),
                win::MB_ICONINFORMATION, HandleOfWidget(this), CAPTION);
  Button2->setEnabled(true);
}

}  // namespace qn::info
