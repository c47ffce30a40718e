// The hidden forms of the library over their own pictures: the resource loader, the fade to
// grey as a table, the album, the timed picture forms with their clock driven by the test, the
// game's rules with a seeded random source and its ticks driven by the test, and the video
// form writing, playing and removing its clip.
#include "common/files/file_routines.h"
#include "info/eggs/egg_forms.h"
#include "info/eggs/egg_resources.h"
#include "info/eggs/fade_to_grey.h"
#include "info/eggs/game.h"
#include "info/eggs/video_form.h"

#include "testsupport/qn_box_log.h"
#include "testsupport/qn_test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QMediaPlayer>
#include <QPushButton>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace qn::info;

// Makes the folder on each call; mkpath also succeeds when it is already there, so a test can call
// this just before it saves a picture.
QString Screens() {
  const QString dir = qntest::binDir() + "/../test-output/info";
  QDir().mkpath(dir);
  return dir;
}

// A clock whose timers and waits the test runs by hand.
struct TManualClock {
  // Pairs of milliseconds and the callback that came with them. Nothing runs until a test calls
  // .second(), and an entry stays in the list after that, so one periodic tick can be run again
  // and again through index 0.
  std::vector<std::pair<int, std::function<void()>>> after, every;
  std::vector<int> waits;
  bool realWaits = false;  // the waits also pass (a player winds down in its own threads)
  // The three functions hold `this`, so the clock must stay where it is and outlive the form using
  // it; the tests declare it before the form, which is then destroyed first. The QObject given to
  // After and Every is ignored, so a stored callback is not dropped with its form and must not be
  // run after the form has gone.
  qn::info::TEggClock Clock() {
    qn::info::TEggClock clock;
    clock.After = [this](QObject*, int ms, std::function<void()> fire) { after.push_back({ms, std::move(fire)}); };
    clock.Every = [this](QObject*, int ms, std::function<void()> tick) { every.push_back({ms, std::move(tick)}); };
    clock.Wait = [this](int ms) {
      // The wait is noted first and by default returns at once, so code that waits in a loop runs
      // to its end in one call and leaves its whole rhythm in `waits`.
      waits.push_back(ms);
      if (realWaits) qn::info::TEggClock::Real().Wait(ms);
    };
    return clock;
  }
};

TEST(EggResources, LoadsOursAndGivesEmptyPicturesForMissingOrNotJpeg) {
  QByteArray stream("before");
  EXPECT_TRUE(LoadResourceToStream("JPG", "14_00", stream));
  EXPECT_TRUE(stream.startsWith("\xFF\xD8"));  // a JPEG
  // The streams start with "before" to tell the two outcomes apart: a found resource replaces what
  // was there, a missing one returns false and leaves the array as it was.
  QByteArray kept("before");
  EXPECT_FALSE(LoadResourceToStream("JPG", "14_99", kept));
  EXPECT_EQ(kept, "before");
  EXPECT_FALSE(LoadJpegResource("JPG", "14_07").isNull());
  EXPECT_TRUE(LoadJpegResource("JPG", "14_99").isNull());     // missing
  EXPECT_TRUE(LoadJpegResource("BITMAP", "UFO").isNull());    // a PNG, not a JPEG
  EXPECT_FALSE(LoadJpegResource("QNDATA", "PHOTO").isNull());
  QByteArray clip;
  ASSERT_TRUE(LoadResourceToStream("RCDATA", "EGG2026", clip));
  EXPECT_LT(clip.size(), 20 * 1024);
  // An MP4 opens with a four-byte box length, so its type is read from offset 4, not from the
  // start.
  EXPECT_EQ(clip.mid(4, 4), "ftyp");  // an MP4
}

TEST(FadeToGrey, LevelsAsATable) {
  const QRgb pixels[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(12, 200, 99), qRgb(128, 64, 250),
                         qRgb(1, 2, 3)};
  for (QRgb pixel : pixels) {
    // The expected grey is worked out here separately from FadePixel. nearbyint sends ties to the
    // even number in the default rounding mode. For 12, 200, 99 the sum is 3.6 + 118 + 10.89 =
    // 132.49, so 132.
    const int grey = int(std::nearbyint(0.3 * qRed(pixel) + 0.59 * qGreen(pixel) + 0.11 * qBlue(pixel))) & 0xFF;
    const QRgb kept = FadePixel(pixel, 0), grey255 = FadePixel(pixel, 255);
    using TChannel = int (*)(QRgb);
    for (TChannel channel : {TChannel(&qRed), TChannel(&qGreen), TChannel(&qBlue)}) {
      // Level 0 is allowed to be one off because it is not quite the identity: the colour weighs
      // 255/256 and the grey 1/256. Pure red gives 255 x 255/256 = 254.004, so 254, while its grey
      // of 76 adds 76/256 = 0.297, which rounds to 0.
      EXPECT_LE(std::abs(channel(kept) - channel(pixel)), 1) << std::hex << pixel;
      EXPECT_EQ(channel(grey255), grey) << std::hex << pixel;
    }
  }
  // Ties go to even: 128/256 x 255 = 127.5 -> 128 at level 0 (grey 38: 38/256 = 0.148 -> 0).
  EXPECT_EQ(qRed(FadePixel(qRgb(128, 0, 0), 0)), 128);
  // 0.3 x 5 = 1.5 -> 2 (even); 5 x 255/256 = 4.98 -> 5, 2/256 = 0.0078 -> 0.
  EXPECT_EQ(qRed(FadePixel(qRgb(5, 0, 0), 0)), 5);
  // 0.3 x 85 = 25.5 -> 26 (even) rather than 25.
  EXPECT_EQ(qRed(FadePixel(qRgb(85, 0, 0), 255)), 26);
  // White at a middle level: both halves rounded up would be 256; a channel stays 255.
  for (int level = 0; level <= 255; ++level) EXPECT_EQ(qRed(FadePixel(qRgb(255, 255, 255), level)), 255) << level;
  // Starts in a 24-bit format to show that FadeToGrey changes the caller's image to RGB32 as well
  // as its colours. QImage leaves new pixels undefined, so the one pixel set here is the one
  // compared.
  QImage image(3, 1, QImage::Format_RGB888);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  FadeToGrey(image, 255);
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgb(76, 76, 76));  // 0.3 x 255 = 76.5 -> 76
}

// Moving past either end wraps to the other. SetImage does the same for any index out of range and
// does not take a remainder: -5 gives 7, where modulo 8 would give 3, and 12 gives 0, where it
// would give 4.
TEST(EggAlbum, WrapsBothWaysAndStartsAtTheFirst) {
  TFormEgg2014 album;
  EXPECT_EQ(album.Index, 0);
  EXPECT_TRUE(album.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(album.windowState().testFlag(Qt::WindowMaximized));
  const QImage first = album.Image->Picture();
  // One step back from index 0 must reach the last of the eight pictures, 7, and one step forward
  // from there must bring back the very picture the album opened with.
  album.ButtonPrior->click();
  EXPECT_EQ(album.Index, 7);
  EXPECT_EQ(album.Image->Picture(), LoadJpegResource("JPG", "14_07"));
  album.ButtonNext->click();
  EXPECT_EQ(album.Index, 0);
  EXPECT_EQ(album.Image->Picture(), first);
  for (int i = 0; i < 7; ++i) album.ButtonNext->click();
  EXPECT_EQ(album.Index, 7);
  album.ButtonNext->click();
  EXPECT_EQ(album.Index, 0);
  album.SetImage(-5);
  EXPECT_EQ(album.Index, 7);
  album.SetImage(12);
  EXPECT_EQ(album.Index, 0);
}

TEST(EggPictures, Egg2020SwapsEvery5000ms) {
  TManualClock manual;
  TFormEggPictures form(*EggPictureForm(2020), manual.Clock());
  // A child widget reports isVisible() as false while its window is hidden, so the form has to be
  // shown before the pictures' visibility means anything.
  form.show();
  // A fatal check, because every[0] is used below and indexing an empty vector is undefined.
  ASSERT_EQ(manual.every.size(), 1u);
  EXPECT_EQ(manual.every[0].first, 5000);
  for (int tick = 0; tick < 4; ++tick) {
    // The state is checked before the tick is run, so round 0 covers the form as it opens: the
    // first picture on even rounds, the second on odd ones. The next check makes sure that exactly
    // one of them shows.
    EXPECT_EQ(form.ImageFirst->isVisible(), tick % 2 == 0) << tick;
    EXPECT_NE(form.ImageFirst->isVisible(), form.ImageSecond->isVisible()) << tick;
    manual.every[0].second();
  }
}

TEST(EggPictures, FadingFormsFadeIn52StepsOf80msThenShowTheSecond) {
  // `second` tells whether the second picture takes over after the fade. For 2021 it does not: the
  // first stays on show in grey. The delay runs before the fade, whose 52 waits of 80 ms add 4160
  // ms.
  const struct {
    int year;
    int delay;
    bool second;
  } cases[] = {{2021, 5000, false}, {2023, 3500, true}, {2024, 3500, true}};
  for (const auto& c : cases) {
    TManualClock manual;
    TFormEggPictures form(*EggPictureForm(c.year), manual.Clock());
    form.show();
    // Taken before the fade. QImage copies its data on write, so this copy keeps its colours while
    // the form changes its own picture.
    const QImage original = form.ImageFirst->Picture();
    ASSERT_EQ(manual.after.size(), 1u) << c.year;
    EXPECT_EQ(manual.after[0].first, c.delay) << c.year;
    // Runs the whole fade inside this one call, since the manual waits return at once; that is why
    // all 52 of them can be counted on the next line.
    manual.after[0].second();
    EXPECT_EQ(manual.waits, std::vector<int>(52, 80)) << c.year;
    // The last frame must equal a single fade at level 255 of the untouched picture. Fading the
    // result of the step before, again and again, could gather rounding differences and miss it.
    QImage grey = original.convertToFormat(QImage::Format_RGB32);
    FadeToGrey(grey, 255);
    EXPECT_EQ(form.ImageFirst->Picture(), grey) << c.year;
    EXPECT_EQ(form.ImageSecond->isVisible(), c.second) << c.year;
    EXPECT_EQ(form.ImageFirst->isVisible(), !c.second) << c.year;
    if (c.second) {
      QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      // sendEvent delivers the click straight to the picture and returns once it is handled, so
      // the result can be read on the next line with no event loop. Accepting the dialog also
      // hides it.
      QApplication::sendEvent(form.ImageSecond, &click);
      EXPECT_EQ(form.result(), QDialog::Accepted) << c.year;
      EXPECT_FALSE(form.isVisible()) << c.year;
    }
  }
}

TEST(EggPictures, Egg2017ShowsTheSecondOnAClick) {
  TFormEggPictures form(*EggPictureForm(2017));
  form.show();
  EXPECT_FALSE(form.ImageSecond->isVisible());
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Here the click on the first picture swaps the two and the form stays open, unlike the click on
  // the second picture of the fading forms, which closes them.
  QApplication::sendEvent(form.ImageFirst, &click);
  EXPECT_TRUE(form.ImageSecond->isVisible());
  EXPECT_FALSE(form.ImageFirst->isVisible());
  EXPECT_TRUE(form.isVisible());
  // A year without a picture form gives nullptr, so dereferencing the answer, as these tests do,
  // is for known years only.
  EXPECT_EQ(EggPictureForm(2016), nullptr);
}

// Small pictures of known colours: a 200 x 120 photo, a 10 x 10 black blot, an 8 x 4 ship,
// 32 x 32 sprites and a 6 x 24 shot.
TGamePictures TestPictures() {
  TGamePictures p;
  p.Photo = QImage(200, 120, QImage::Format_RGB32);
  // Red is x and green is twice y, at most 238, so no two pixels of the photo are alike and a
  // field drawn one pixel off would fail the comparisons. Pixel 90, 70 is 90, 140, 160.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) p.Photo.setPixel(x, y, qRgb(x, y * 2, (x + y) % 256));
  p.Splash = QImage(10, 10, QImage::Format_ARGB32);
  p.Splash.fill(Qt::black);
  p.Arrow = QImage(8, 4, QImage::Format_ARGB32);
  p.Arrow.fill(Qt::cyan);
  p.Sprites.assign(2, QImage(32, 32, QImage::Format_ARGB32));
  p.Sprites[0].fill(Qt::red);
  p.Sprites[1].fill(Qt::green);
  p.Fire = QImage(6, 24, QImage::Format_ARGB32);
  p.Fire.fill(Qt::yellow);
  return p;
}

// A game with one still sprite at x, y and the given shots.
struct GameFixture : ::testing::Test {
  // The form starts its game while it is being built and reports the timer through this callback.
  // The seed is fixed, so positions and directions are the same in every test of the fixture.
  GameFixture() : form(nullptr, qn::info::TGameRandom::Seeded(7), TestPictures(), [this](bool run) { timer = run; }) {}
  TGame& game() { return form.Game; }
  // Replaces the sprites of the new game by one. Directions are not set here: a test that lets
  // ticks run sets them to 0 itself, or the sprite may drift out of the shot's way. The count of
  // shots is written straight into the game.
  void OneStillSprite(double x, double y, int shots) {
    game().ObjList.clear();
    auto sprite = std::make_unique<TObj>();
    sprite->W = sprite->H = 32;
    sprite->X = x;
    sprite->Y = y;
    game().ObjList.push_back(std::move(sprite));
    game().NrColpi = shots;
  }
  // Ticks until the game ends or `limit` ticks have passed; the ticks run.
  int TickUntilOver(int limit) {
    int ticks = 0;
    // The form ends a game by turning the timer off through the callback, which ends this loop
    // too. The limit keeps a game that does not end from hanging the test; the check of `timer`
    // afterwards tells the two apart.
    while (timer && ticks < limit) {
      form.TimerTimer(100);
      ++ticks;
    }
    return ticks;
  }
  // Must stay declared before `form`. Members are built in order of declaration, and the form's
  // constructor sets this to true; declared after it, the initial false would overwrite that
  // value.
  bool timer = false;
  qntest::BoxLog boxes;
  TFormGame form;
};

TEST_F(GameFixture, ANewGameHas40SpritesInsideTheField100ShotsAndTheTimer) {
  EXPECT_TRUE(timer);
  EXPECT_EQ(game().ObjList.size(), 40u);
  EXPECT_EQ(game().NrColpi, 100);
  EXPECT_EQ(form.StaticText1->text(), QString(100, 'o'));
  EXPECT_FALSE(form.Button2->isEnabled());
  // The window is the 200 x 120 photo plus 4 pixels across and 81 + 4 down: 204 x 205.
  EXPECT_EQ(form.size(), QSize(200 + 4, 120 + 81 + 4));
  for (const auto& sprite : game().ObjList) {
    // Sprites are 32 pixels wide and placed by their middle, so 16 from every edge keeps them
    // whole inside the field: 16 to 184 across and 16 to 104 down.
    EXPECT_GE(sprite->X, 16);
    EXPECT_LE(sprite->X, 200 - 16);
    EXPECT_GE(sprite->Y, 16);
    EXPECT_LE(sprite->Y, 120 - 16);
    // None of the allowed speeds is 0, so no sprite starts at rest along either axis. Halves are
    // exact in a double, which makes the plain comparison sound.
    for (double dir : {sprite->DirX, sprite->DirY}) EXPECT_TRUE(std::abs(dir) == 0.5 || std::abs(dir) == 1.5 || std::abs(dir) == 2.5);
  }
}

TEST_F(GameFixture, ClicksAtTheEdgesFireNothingAndCostNothing) {
  // The field is 200 wide, so its columns are 0 to 199. The first and the last do not fire, nor
  // does anything beyond them; 1 and 198 are the outermost that do.
  const struct {
    int x;
    bool fires;
  } cases[] = {{0, false}, {199, false}, {-3, false}, {250, false}, {1, true}, {198, true}, {100, true}};
  for (const auto& c : cases) {
    // Read again for each click because earlier shots add up: no tick runs in this test, so none
    // of them leaves the list.
    const int before = game().NrColpi;
    const size_t shots = game().FireList.size();
    form.ImageMouseDown(c.x);
    EXPECT_EQ(game().NrColpi, before - (c.fires ? 1 : 0)) << c.x;
    EXPECT_EQ(game().FireList.size(), shots + (c.fires ? 1 : 0)) << c.x;
  }
  const TObj& shot = *game().FireList.back();
  EXPECT_EQ(shot.W, 3);
  EXPECT_EQ(shot.H, 12);
  // A shot starts with its 12 pixels on the bottom edge, at 120 - 12 = 108, and the negative
  // direction takes it up by 7 a tick.
  EXPECT_EQ(shot.Y, 120 - 12);
  EXPECT_EQ(shot.DirY, -7);
  // With no shots left a click inside the field must do nothing; the count stays at 0 and does not
  // go to -1.
  game().NrColpi = 0;
  form.ImageMouseDown(100);
  EXPECT_EQ(game().NrColpi, 0);
}

TEST_F(GameFixture, AQuickPairOfClicksOnTheFieldFiresTwice) {
  // What the window system delivers for a double click: the second press comes as a double click.
  const int before = game().NrColpi;
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // Qt reports the buttons still held after the event, hence none for a release. The four events
    // cost two shots, so a release must not fire.
    QMouseEvent event(type, QPointF(100, 60), QPointF(100, 60), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Image, &event);
  }
  EXPECT_EQ(game().NrColpi, before - 2);
  EXPECT_EQ(game().FireList.size(), 2u);
}

TEST(Game, ATestsSeedPlaysTheSameGameEveryTime) {
  // Builds a whole new game from the same seed and writes down where its sprites start and where
  // they head. The values are compared as text, so two lists can be checked in one go.
  auto positions = [] {
    TFormGame form(nullptr, qn::info::TGameRandom::Seeded(7), TestPictures(), [](bool) {});
    QStringList out;
    for (const auto& sprite : form.Game.ObjList) out << QString("%1,%2,%3,%4").arg(sprite->X).arg(sprite->Y).arg(sprite->DirX).arg(sprite->DirY);
    return out;
  };
  const QStringList first = positions();
  QThread::msleep(3);  // a source reseeded from the clock would differ now
  EXPECT_EQ(positions(), first);
}

TEST_F(GameFixture, AMissLeavesAtTheTopAndIsRemoved) {
  OneStillSprite(20, 20, 5);
  game().ObjList[0]->DirX = game().ObjList[0]->DirY = 0;
  form.ImageMouseDown(150);
  // Kept before any tick, to show that a miss leaves the cover exactly as it was.
  const QImage cover = game().BitmapMask;
  // Loops on the list of shots and not on the timer, because the game goes on: one sprite and four
  // shots remain. From 108 at 7 a tick the shot passes the top at the 16th step, so 30 ticks are
  // ample.
  for (int tick = 0; tick < 30 && !game().FireList.empty(); ++tick) form.TimerTimer(100);
  EXPECT_TRUE(game().FireList.empty());
  EXPECT_EQ(game().ObjList.size(), 1u);
  EXPECT_EQ(game().BitmapMask, cover);  // nothing splashed
  EXPECT_TRUE(timer);
}

TEST_F(GameFixture, AHitRemovesShotAndSpriteAndSplashesTheCover) {
  OneStillSprite(100, 40, 5);
  game().ObjList.push_back(std::make_unique<TObj>(*game().ObjList[0]));
  game().ObjList[1]->X = 20;  // a second sprite keeps the game going
  for (auto& s : game().ObjList) s->DirX = s->DirY = 0;
  EXPECT_EQ(game().BitmapMask.pixel(100, 40), qRgb(255, 255, 255));
  // The shot rises from 108 in steps of 7. The sprite at 40 reaches 16 pixels down to 56, so the
  // two meet after eight steps, at 52. The cover was white there just before and must be black
  // afterwards.
  form.ImageMouseDown(100);
  for (int tick = 0; tick < 30 && !game().FireList.empty(); ++tick) form.TimerTimer(100);
  EXPECT_TRUE(game().FireList.empty());
  ASSERT_EQ(game().ObjList.size(), 1u);
  EXPECT_EQ(game().ObjList[0]->X, 20);
  EXPECT_EQ(game().BitmapMask.pixel(100, 40), qRgb(0, 0, 0));  // the blot uncovers the photo there
}

TEST_F(GameFixture, WinningWithTheLastShotShowsOnlyCongratulations) {
  // One sprite and one shot make both endings true in the same tick: no sprites left and no shots
  // left. The win has to be decided first, and just one box may appear.
  OneStillSprite(100, 40, 1);
  game().ObjList[0]->DirX = game().ObjList[0]->DirY = 0;
  form.ImageMouseDown(100);
  // The shot is paid for at the click, so the count is already 0 while the shot is still flying.
  // The game must wait for it to land or leave before it calls the game lost.
  EXPECT_EQ(game().NrColpi, 0);
  TickUntilOver(50);
  EXPECT_FALSE(timer);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains("Complimenti!")) << boxes.boxes[0].toStdString();
  EXPECT_TRUE(form.Button2->isEnabled());
  // The whole photo shows (the ship apart).
  const QImage field = form.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Stops at row 100 because the ship stands at the bottom, from row 116. Sampling every 7th row
  // and 5th column is enough to notice any cover that is left.
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 200; x += 5) ASSERT_EQ(field.pixel(x, y), game().BitmapFull.pixel(x, y)) << x << "," << y;
}

TEST_F(GameFixture, LosingSaysSoAndPlayAgainAddsFortyToThoseLeft) {
  OneStillSprite(20, 20, 1);
  game().ObjList.push_back(std::make_unique<TObj>(*game().ObjList[0]));
  for (auto& s : game().ObjList) s->DirX = s->DirY = 0;
  form.ImageMouseDown(150);
  // The last shot at 150 passes far from both sprites at 20, and the loss is declared with the two
  // of them still there.
  TickUntilOver(50);
  EXPECT_FALSE(timer);
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains("Spiacenti, hai perso!")) << boxes.boxes[0].toStdString();
  EXPECT_TRUE(form.Button2->isEnabled());
  form.Button2->click();
  // Playing again keeps the sprites that survived and adds a full set of 40, so a lost game makes
  // the next one harder: 2 + 40 = 42. The shots go back to 100 and are not added up.
  EXPECT_EQ(game().ObjList.size(), 2u + 40u);
  EXPECT_EQ(game().NrColpi, 100);
  EXPECT_TRUE(timer);
}

TEST_F(GameFixture, TheFieldIsPhotoAndNotCoverPixelForPixel) {
  OneStillSprite(180, 20, 5);
  game().ObjList[0]->DirX = game().ObjList[0]->DirY = 0;
  for (auto [x, y] : {std::pair{40, 40}, std::pair{90, 70}, std::pair{150, 100}}) game().Splash(x, y);
  form.TimerTimer(100);
  const QImage field = form.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(field.size(), game().BitmapFull.size());
  // Both are drawn over the field and so are left out of the comparison. The sprite at 180, 20
  // covers 164 to 195 by 4 to 35. The ship is centred on 100, the value given to TimerTimer, and
  // covers 96 to 103 by 116 to 119.
  const QRect sprite(180 - 16, 20 - 16, 32, 32), ship(100 - 4, 120 - 4, 8, 4);
  int uncovered = 0;
  for (int y = 0; y < field.height(); ++y)
    for (int x = 0; x < field.width(); ++x) {
      if (sprite.contains(x, y) || ship.contains(x, y)) continue;
      // White cover inverts to 0 and gives black; black cover lets the photo through. At 40, 40
      // the photo is 40, 80, 80 and the blot is black, so those values stay. Inverting also clears
      // the alpha byte, which is why it is put back with OR.
      const QRgb expected = (game().BitmapFull.pixel(x, y) & ~game().BitmapMask.pixel(x, y)) | 0xFF000000u;
      ASSERT_EQ(field.pixel(x, y), expected) << x << "," << y;
      uncovered += game().BitmapMask.pixel(x, y) == qRgb(0, 0, 0);
    }
  // A floor of 3000 pixels, a quarter of three blots of 80 x 50. The slack is needed because the
  // blots at 40 and 90 overlap and the one at row 100 is cut by the bottom edge.
  EXPECT_GT(uncovered, 3 * 80 * 50 / 4);  // the three blots, at least 80 pixels wide
}

TEST(GameRules, BouncesKeep06To14TimesTheSpeedAndIntersectionIsStrict) {
  for (double r : {0.0, 0.5, 0.999999}) {
    qn::info::TGameRandom random = qn::info::TGameRandom::Seeded(1);
    // Replaces the source of fractions by a constant, so that the factor of the bounce is known:
    // 0.6 for r = 0, 1.0 for 0.5 and just under 1.4 for the last.
    random.Real = [r] { return r; };
    // The step would take it from 17 to 15, past the limit of 16 for a sprite 32 wide, so it turns
    // round with a speed of 2 x 0.6 = 1.2 up to nearly 2.8. The one below does the same at the
    // bottom: 103 + 2 = 105 against 120 - 16 = 104.
    TObj left{0, 32, 32, 17, 50, -2, 0, false};
    left.Move(200, 120, random);
    EXPECT_NEAR(left.DirX, (r * 0.8 + 0.6) * 2, 1e-9) << r;
    TObj bottom{0, 32, 32, 50, 103, 0, 2, false};
    bottom.Move(200, 120, random);
    EXPECT_NEAR(bottom.DirY, -(r * 0.8 + 0.6) * 2, 1e-9) << r;
    // Far from every edge, so it must keep its exact speed, untouched by the random factor: 100 +
    // 2.5 = 102.5.
    TObj free{0, 32, 32, 100, 60, 2.5, -1.5, false};
    free.Move(200, 120, random);
    EXPECT_EQ(free.DirX, 2.5);
    EXPECT_EQ(free.X, 102.5);
  }
  const TObj box{0, 32, 32, 50, 50, 0, 0, false};
  const struct {
    double x, y;
    bool inside;
  } cases[] = {{50, 50, true}, {34, 50, false}, {34.01, 50, true}, {66, 50, false}, {65.99, 50, true},
               {50, 34, false}, {50, 66, false}, {50, 65.5, true}, {33, 33, false}};
  for (const auto& c : cases) {
    TObj shot{0, 3, 12, c.x, c.y, 0, -7, false};
    EXPECT_EQ(shot.IntersectWith(box), c.inside) << c.x << "," << c.y;
  }
  TObj shot{0, 3, 12, 10, 3, 0, -7, false};
  // The step from 3 to -4 goes over the top edge, which sets the flag on the shot.
  shot.MoveFire();
  EXPECT_TRUE(shot.Fired);
}

TEST(GameRules, OurPicturesFromTheResources) {
  const TGamePictures pictures = TGamePictures::FromResources();
  EXPECT_FALSE(pictures.Photo.isNull());
  EXPECT_EQ(pictures.Fire.size(), QSize(6, 24));
  ASSERT_FALSE(pictures.Sprites.empty());
  for (const QImage& sprite : pictures.Sprites) EXPECT_EQ(sprite.size(), QSize(32, 32));
  // The shape of the blot lies in its alpha: opaque at 32, 24 and clear in the corner. Without the
  // clear part a hit would uncover a full rectangle.
  EXPECT_EQ(pictures.Splash.pixelColor(32, 24).alpha(), 255);
  EXPECT_EQ(pictures.Splash.pixelColor(0, 0).alpha(), 0);
  bool running = false;
  TFormGame form(nullptr, TGameRandom::Seeded(3), TGamePictures::FromResources(), [&](bool run) { running = run; });
  EXPECT_EQ(form.size(), pictures.Photo.size() + QSize(4, 81 + 4));
  form.show();
  form.TimerTimer(50);
  EXPECT_TRUE(form.grab().save(Screens() + "/egg2009_game.png"));
}

// Waits with events running until `done` or 20 s.
bool WaitFor(const std::function<bool()>& done) {
  // Events must run while waiting, since the frames and errors of the player arrive through the
  // event loop. `done` is called many times and once more at the end, so it should just look at
  // state and change nothing.
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

TEST(EggVideo, AClickWritesAPrivateClipThePlayerShowsItAndByeRemovesIt) {
  TManualClock manual;
  // Closing waits for the player, which winds down in its own threads, so here the recorded waits
  // must really pass.
  manual.realWaits = true;
  TFormEdgeVideo form(nullptr, manual.Clock());
  // Not shown: offscreen, a shown video window keeps its backing store past the end of the
  // process, which the leak check takes for ours. Its sink gets the frames all the same.
  EXPECT_TRUE(form.ButtonClose->isHidden());
  // A link planted under the old fixed name must not take the write.
  const QString outside = qntest::freshDir("outside") + "/target";
  // A write that followed the link would replace "mine" by the clip. The content is checked after
  // the write and again after the removal, since neither may reach through the link.
  qntest::writeFile(outside, "mine");
  QFile::link(outside, qn::AppTempDir() + "/egg2026.mp4");
  form.ImageClick();
  // isHidden() is asked and not isVisible(), because the window itself is not shown and every
  // child would then count as not visible.
  EXPECT_TRUE(form.Image->isHidden());
  EXPECT_FALSE(form.ButtonClose->isHidden());
  const QString clip = form.FFileVideo;
  ASSERT_FALSE(clip.isEmpty());
  EXPECT_EQ(QFileInfo(clip).absolutePath(), QFileInfo(qn::AppTempDir()).absoluteFilePath());
  EXPECT_FALSE(QFileInfo(clip).isSymLink());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(clip).constData(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner on
  // the clip, and full access for the owner alone on the folder. stat follows links, so the check
  // above that the clip is not one makes this mode its own.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(qn::AppTempDir()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  QByteArray resource;
  ASSERT_TRUE(LoadResourceToStream("RCDATA", "EGG2026", resource));
  EXPECT_EQ(qntest::readFile(clip), resource);
  EXPECT_EQ(qntest::readFile(outside), "mine");

  QImage frame;
  // Taken on this thread: the sink reports from the player's.
  QObject::connect(form.VideoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &form, [&](const QVideoFrame& f) {
    if (frame.isNull() && f.isValid()) frame = f.toImage();
  });
  ASSERT_TRUE(WaitFor([&] { return !frame.isNull(); })) << "no frame; player error: "
                                                        << form.Player()->errorString().toStdString();
  frame.save(Screens() + "/egg2026_frame.png");
  // Colour bars: grey on the left, then yellow, cyan, green ... in the top two thirds.
  const auto near = [](QColor c, int r, int g, int b) {
    return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
  };
  // Samples fall in the middle of a bar, away from the blurred borders between them. A frame 320
  // wide would have bars of 45 and samples at 22, 67 and 112.
  const int y = frame.height() / 3, bar = frame.width() / 7;
  EXPECT_TRUE(near(frame.pixelColor(bar / 2, y), 191, 191, 191)) << frame.pixelColor(bar / 2, y).name().toStdString();
  EXPECT_TRUE(near(frame.pixelColor(bar + bar / 2, y), 191, 191, 0)) << frame.pixelColor(bar + bar / 2, y).name().toStdString();
  EXPECT_TRUE(near(frame.pixelColor(2 * bar + bar / 2, y), 0, 191, 191));

  // Closing waits once for 500 ms, removes the clip, clears its name and accepts the dialog. The
  // path was copied into `clip` earlier because the form has forgotten it by now.
  form.ButtonCloseClick();
  EXPECT_EQ(manual.waits, std::vector<int>{500});
  EXPECT_FALSE(QFile::exists(clip));
  EXPECT_TRUE(form.FFileVideo.isEmpty());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(qntest::readFile(outside), "mine");
}

TEST(EggVideo, EachOpeningWritesItAgainAndFreeingTheFormRemovesIt) {
  QString first;
  {
    // The inner scope destroys the form without a click on the button, so the clip has to be
    // removed by the destructor. The path is copied out first to be checked after that.
    TFormEdgeVideo form;
    form.ImageClick();
    first = form.FFileVideo;
    ASSERT_TRUE(QFile::exists(first));
  }
  EXPECT_FALSE(QFile::exists(first));  // freed without "Bye"
  TFormEdgeVideo again;
  again.ImageClick();
  EXPECT_TRUE(QFile::exists(again.FFileVideo));
}

TEST(EggVideo, AFailedWriteSaysSoAndByeStillCloses) {
  qntest::BoxLog boxes;
  TManualClock manual;
  TFormEdgeVideo form(nullptr, manual.Clock());
  // A subfolder that does not exist makes the write fail without touching any permissions.
  form.ClipFolder = qntest::freshDir("video") + "/missing";
  form.show();
  form.ImageClick();
  EXPECT_TRUE(form.FFileVideo.isEmpty());
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains("Impossibile scrivere il filmato")) << boxes.boxes[0].toStdString();
  EXPECT_FALSE(form.Image->isVisible());
  // click() also works on a hidden button, so this check is what shows that the user can still
  // reach the way out after the failure.
  ASSERT_TRUE(form.ButtonClose->isVisible());
  form.ButtonClose->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(EggVideo, AClipThePlayerCannotDecodeLeavesByeWorking) {
  TManualClock manual;
  manual.realWaits = true;
  TFormEdgeVideo form(nullptr, manual.Clock());
  form.ImageClick();
  const QString garbage = qntest::freshDir("video") + "/garbage.mp4";
  qntest::writeFile(garbage, QByteArray(4096, 'x'));
  // Swaps the source after the good clip was written, so the player meets 4096 bytes that are no
  // video while the form still has its own file to remove.
  form.Player()->setSource(QUrl::fromLocalFile(garbage));
  form.Player()->play();
  // The answer is deliberately not checked: closing has to work whether or not the player reports
  // its error within the 20 seconds.
  WaitFor([&] { return form.Player()->error() != QMediaPlayer::NoError; });
  form.ButtonClose->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

}  // namespace
