// The one place where message boxes are shown: a Qt dialog with a display, the default answer
// and a log line without one, scripted answers in tests. Flags and results keep the Windows
// values that the suite's code passes and compares.
#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <vector>

namespace win {

// Buttons (the low four bits of the flags).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement.
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

// Results: the button pressed.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A window handle as the suite passes it around (the native window id; 0 = none).
using WindowId = quintptr;

// One message box as asked for.
struct MessageBoxRequest {
  WindowId owner = 0;
  QString text;
  QString caption;
  unsigned flags = MB_OK;

  unsigned buttons() const { return flags & MB_TYPEMASK; }
  unsigned icon() const { return flags & MB_ICONMASK; }
  // The results of the buttons shown, left to right.
  std::vector<int> buttonResults() const;
  // The answer of the default button (MB_DEFBUTTONn; the first button when n is past the end).
  int defaultResult() const;
};

// Shows a message box and returns the button pressed.
class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  virtual int present(const MessageBoxRequest& request) = 0;
};

// Shows the box through the current presenter. A display is used only on the GUI thread of a
// QApplication with a real platform ("offscreen" and "minimal" are no display); otherwise the
// default answer is returned and the box is logged.
int MessageBox(WindowId owner, const QString& text, const QString& caption, unsigned flags);

// The active window of the application (the window the user works in); 0 when none.
WindowId GetForegroundWindow();
// The top-level window under the mouse pointer; 0 when none.
WindowId WindowUnderMouse();

// The presenter in use; installing nullptr restores the built-in one. The caller keeps
// ownership and uninstalls before destroying it.
void SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter* CurrentMessagePresenter();

// Always shows a Qt message box in a modal loop, on the GUI thread of a QApplication (what
// the built-in presenter uses when there is a display). Closing the box without a button
// answers Cancel where there is one, else the default button.
class QtMessagePresenter : public MessagePresenter {
 public:
  int present(const MessageBoxRequest& request) override;
};

// For tests: installed for its lifetime, answers with the queued results in order (the
// default answer when the queue is empty) and keeps every request it was shown.
class ScriptedMessagePresenter : public MessagePresenter {
 public:
  ScriptedMessagePresenter();
  ~ScriptedMessagePresenter() override;
  ScriptedMessagePresenter(const ScriptedMessagePresenter&) = delete;
  ScriptedMessagePresenter& operator=(const ScriptedMessagePresenter&) = delete;

  void queueAnswer(int result) { answers_.push_back(result); }
  const std::vector<MessageBoxRequest>& shown() const { return shown_; }
  void clear() { shown_.clear(); answers_.clear(); }

  int present(const MessageBoxRequest& request) override;

 private:
  MessagePresenter* previous_;          // restored when this one goes
  std::deque<int> answers_;             // results still to give
  std::vector<MessageBoxRequest> shown_;  // every box asked for, in order
};

}  // namespace win
