// The hidden picture forms that other libraries open from unadvertised gestures: an album of
// eight pictures, single pictures, two that alternate or follow each other, and pictures that
// fade to grey. Their timers and waits can be given by the caller (a test drives them).
#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace qn::info {

// The forms' time: `After` runs `fire` once `ms` from now, `Every` runs `tick` every `ms`
// while `owner` lives; `Wait` lets `ms` pass with pending events running.
struct TEggClock {
  std::function<void(QObject* owner, int ms, std::function<void()> fire)> After;
  std::function<void(QObject* owner, int ms, std::function<void()> tick)> Every;
  std::function<void(int ms)> Wait;
  static TEggClock Real();
};

// A picture centred in its area, at its own size or scaled proportionally to fit; a click
// on it runs OnClick.
class TEggImage : public QWidget {
 public:
  explicit TEggImage(QWidget* parent, bool proportional = false);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return FPicture; }
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage FPicture;
  bool FProportional;
};

// Maximised, borderless or captioned: the window of every hidden form.
enum class TEggFrame { Captioned, SystemMenuOnly, Borderless };
void SetupEggWindow(QDialog& form, const QString& caption, TEggFrame frame, const QColor& colour);

// The album: "14_00" to "14_07", stepped with "<" and ">" (wrapping), closed with "X".
class TFormEgg2014 : public QDialog {
 public:
  explicit TFormEgg2014(QWidget* parent = nullptr);
  void SetImage(int index);
  int Index = 0;
  QLabel* LabelTitle = nullptr;
  TEggImage* Image = nullptr;
  QPushButton *ButtonPrior = nullptr, *ButtonNext = nullptr, *ButtonClose = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Recentre();
};

// What a one- or two-picture form does with its pictures.
enum class TEggBehaviour {
  Single,            // one picture
  ClickShowsSecond,  // a click on the first shows the second in its place
  Alternate,         // the two swap every DelayMs while open
  FadeOnce,          // the picture fades to grey once, DelayMs after opening
  FadeThenSecond,    // the first fades DelayMs after opening, then the second shows; its click closes
};

struct TEggPictureForm {
  QString Caption;
  TEggFrame Frame;
  QColor Colour;
  QString First, Second;  // "JPG" resource names
  TEggBehaviour Behaviour;
  int DelayMs;
  bool Proportional;
};

// The forms of EasterEgg2015 ... EasterEgg2024 by their year; nil for a year without one.
const TEggPictureForm* EggPictureForm(int year);

class TFormEggPictures : public QDialog {
 public:
  TFormEggPictures(const TEggPictureForm& setup, TEggClock clock = TEggClock::Real(), QWidget* parent = nullptr);
  TEggImage *ImageFirst = nullptr, *ImageSecond = nullptr;
  // The fade to grey of the first picture (run by the form's timer).
  void FadeFirst();

 private:
  const TEggPictureForm& FSetup;
  TEggClock FClock;
};

}  // namespace qn::info
