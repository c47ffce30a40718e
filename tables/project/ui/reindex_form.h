// The small tool window that shows which table's index is being rebuilt: a caption, the
// file name with its record count, and a running animation of records being sorted.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace qn {

class TFormReindex : public QWidget {
 public:
  TFormReindex();
  ~TFormReindex() override;
  // Shows the text and repaints at once (the rebuild holds the thread).
  void ShowText(const QString& text);
  QString Text() const;

  static constexpr int WIDTH = 281, HEIGHT = 126;
  static constexpr int ANIMATION_FRAMES = 16;
  // One frame of the animation (256 x 40): our own picture of records moving into order.
  static QPixmap AnimationFrame(int frame);

  QLabel* LabelRiorganizza = nullptr;
  QLabel* LabelFileName = nullptr;
  QLabel* AnimateReindex = nullptr;
  int Frame() const { return FFrame; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void NextFrame();
  QTimer* FTimer = nullptr;
  int FFrame = 0;
  bool FActivating = false;  // activation runs pending events, which may activate again
};

}  // namespace qn
