// The hidden shooting game: sprites drift and bounce over a covered photo, the ship at the
// bottom fires upwards, and each hit splashes a blot through which the photo shows. The
// rules are here, over pictures and a random source given by the caller; TFormGame shows
// them.
#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QRandomGenerator;
class QPushButton;

namespace qn::info {

// The game's chance: Int(n) in [0, n), Real() in [0, 1); Reseed from the clock (nil when the
// source is a test's).
struct TGameRandom {
  std::function<int(int n)> Int;
  std::function<double()> Real;
  std::function<void()> Reseed;
  std::shared_ptr<QRandomGenerator> Generator;  // behind Int and Real
  static TGameRandom Seeded(quint32 seed);
  static TGameRandom FromClock();
};

// A sprite or a shot: a box W x H around its centre X, Y moving by DirX, DirY each tick.
struct TObj {
  int ImageIndex = 0;
  int W = 0, H = 0;
  double X = 0, Y = 0;
  double DirX = 0, DirY = 0;
  bool Fired = false;  // hit, or a shot that left the field
  // Bounces off the field's edges (0 .. MaxX, 0 .. MaxY) with 0.6 to 1.4 times its speed.
  void Move(int maxX, int maxY, const TGameRandom& random);
  // A shot's step; leaving the top spends it.
  void MoveFire();
  // This centre lies strictly inside `obj`'s box.
  bool IntersectWith(const TObj& obj) const;
};

struct TGamePictures {
  QImage Photo;                 // the hidden photo; its size is the field's
  QImage Splash;                // the blot, transparent, opaque in black
  QImage Arrow;                 // the ship, transparent
  std::vector<QImage> Sprites;  // 32 x 32
  QImage Fire;                  // the shot, 6 x 24
  // Ours, from the library's resources.
  static TGamePictures FromResources();
};

class TGame {
 public:
  enum class TOutcome { Playing, Won, Lost };
  static constexpr int SPRITES = 40, SHOTS = 100;
  static constexpr double SHOT_SPEED = -7;

  TGame(TGamePictures pictures, TGameRandom random);
  int FieldWidth() const { return BitmapFull.width(); }
  int FieldHeight() const { return BitmapFull.height(); }

  // A new game: 40 more sprites (those left from a lost game stay) and 100 shots.
  void NewGame();
  // A click at `x` of the field: fires when it is inside the field's inner columns and a shot
  // is left; answers whether it fired.
  bool Fire(int x);
  // One tick of 25 ms with the pointer at `mouseX`: moves, hits, draws; Won uncovers the
  // whole photo.
  TOutcome Tick(int mouseX);
  void Splash(int x, int y);
  // Photo AND NOT cover, then the sprites, the shots and the ship.
  void DrawField();

  int NrColpi = 0;
  int ArrowPos = 0;
  QImage BitmapFull, BitmapMask, BitmapSplash, BitmapWork, BitmapArrow;
  std::vector<std::unique_ptr<TObj>> ObjList, FireList;
  std::vector<QImage> ImageList;
  QImage ImageFire;

 private:
  int RandomSign();
  TGameRandom FRandom;
};

class TFormGame : public QDialog {
 public:
  // `runTimer` starts and stops the 25 ms ticks; by default a Qt timer (a test drives the
  // ticks itself).
  explicit TFormGame(QWidget* parent = nullptr, TGameRandom random = TGameRandom::FromClock(),
                     TGamePictures pictures = TGamePictures::FromResources(), std::function<void(bool run)> runTimer = {});
  TGame Game;
  QLabel* Image = nullptr;  // the field
  QLabel* StaticText1 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;
  std::function<void(bool run)> RunTimer;
  bool TimerRunning() const { return FTimerRunning; }

  void Button2Click();
  void ImageMouseDown(int x);
  // One tick with the pointer where the mouse is now, or at `mouseX` when given.
  void TimerTimer(std::optional<int> mouseX = std::nullopt);

  static const QString CAPTION;

 private:
  void ShowShots();
  void ShowField();
  void SetTimer(bool run);
  bool FTimerRunning = false;
};

}  // namespace qn::info
