// The hidden video form: a full-screen still picture; a click plays the library's clip in a
// video widget, and "Bye" closes. The clip is written to a fresh file of the suite's private
// temporary folder and removed again at "Bye" or when the form goes.
#pragma once

#include "info/eggs/egg_forms.h"

#include <QDialog>

class QMediaPlayer;
class QPushButton;
class QVideoWidget;

namespace qn::info {

class TFormEdgeVideo : public QDialog {
 public:
  explicit TFormEdgeVideo(QWidget* parent = nullptr, TEggClock clock = TEggClock::Real());
  ~TFormEdgeVideo() override;

  void ImageClick();
  void ButtonCloseClick();
  void StartVideo();

  TEggImage* Image = nullptr;
  QPushButton* ButtonClose = nullptr;
  QMediaPlayer* Player() const { return FPlayer; }
  QVideoWidget* VideoWidget() const { return FVideo; }
  // The clip written for playing; empty before and after.
  QString FFileVideo;
  // Where the clip is written: the suite's private temporary folder.
  QString ClipFolder;

 private:
  void FreePlayer();
  void RemoveClip();
  TEggClock FClock;
  QMediaPlayer* FPlayer = nullptr;
  QVideoWidget* FVideo = nullptr;
};

}  // namespace qn::info
