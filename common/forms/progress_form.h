// The module's progress form (caption, message, a bar in percent, a cancel button that asks
// before it cancels) driven through free routines, and the counted hourglass cursor.
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qn {

// Steps to percentages: each whole percentage is shown once (and 100 every time it is
// reached), so a run repaints at most 101 times.
class TProgressSteps {
 public:
  void Start(int max) { internal_ = 0, max_ = max, position_ = 0; }
  // One step done: the percentage to show now, if any.
  std::optional<int> Inc();
  int Position() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  int Max() const { return max_; }

 private:
  int internal_ = 0;  // steps done
  int max_ = 0;       // total steps
  int position_ = 0;  // the percentage last shown
};

class TFormProgBar : public TQnDlgStdForm {
 public:
  TFormProgBar(QWidget* owner, win::HWND parentHandle);
  ~TFormProgBar() override;

  // = ProgressStart(AppTitle(), "Attendere...", max, false, handle, 0).
  void Init(int maxValue, win::HWND handle);
  // One step; false when the user confirmed cancelling.
  bool Inc();
  // Moves the bar by `newPos` from where it is; a non-empty message replaces the label.
  void Position(int newPos, const QString& message);
  // Sets the position (0..100), repainting at most every 250 ms.
  void PositionEx(int position, const QString& message);
  // Asks "Annullare l'operazione in corso?" when cancel was pressed; true when confirmed.
  bool ConfirmCancel();
  // Handles what is pending; the user's input reaches the form and its children only.
  // False when nothing for the form was waiting.
  bool PumpMessages();
  // Allows the form to close and closes it.
  void CloseForm();

  QLabel* LabelAttendere() const { return labelAttendere_; }
  QProgressBar* ProgressBar() const { return progressBar_; }
  QPushButton* ButtonAnnulla() const { return buttonAnnulla_; }
  bool Cancelled() const { return annullato_; }
  TProgressSteps& Steps() { return steps_; }
  // Starts the delayed show (0: at once).
  void ShowAfter(int delayMs);
  bool ShowPending() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowNow();

  QLabel* labelAttendere_;
  QProgressBar* progressBar_;
  QPushButton* buttonAnnulla_;
  QTimer* delayTimer_;             // the delayed show
  win::HWND parentHandle_;         // owner window given at creation
  bool nowCanClose_ = false;       // closing allowed
  bool annullato_ = false;         // cancel pressed and not withdrawn
  bool cursorSaved_ = false;       // the pointer is over the cancel button
  int bkCursor_ = 0;               // the screen cursor saved then (Qt::CursorShape)
  TProgressSteps steps_;
  quint32 lastTickCount_ = 0;      // last repaint by PositionEx (ms)
  int hourGlassRequests_ = 0;      // hourglass requests made by the delayed show
};

// The module's progress form, nullptr when none is shown.
TFormProgBar* ProgressForm();

bool ProgressStart(const QString& caption, const QString& message, int max, bool showCancel,
                   win::HWND parentHandle, int delayMs);
bool ProgressStep(bool endIt, const QString& message);
void ProgressPosition(int position, const QString& message);
void ProgressEnd();
bool ProgressCancelled();
// Frees the form at once (the export's mode 2).
void ProgressFree();

// The counted hourglass: each SetHourGlass needs its SetDefault before the pointer is
// normal again.
class TScreenCursor {
 public:
  ~TScreenCursor();
  void SetHourGlass();
  void SetDefault();
  void SetCursor(Qt::CursorShape value);
  Qt::CursorShape Cursor() const { return cursor_; }
  int Requests() const { return hourGlass_; }

 private:
  Qt::CursorShape cursor_ = Qt::ArrowCursor;  // the cursor last set
  int hourGlass_ = 0;                         // open hourglass requests
};

// The module's hourglass.
TScreenCursor& ScreenCursor();
// Sets the pointer shown over the application (no counting).
void SetScreenCursorShape(Qt::CursorShape shape);
Qt::CursorShape ScreenCursorShape();

}  // namespace qn
