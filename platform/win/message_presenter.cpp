// Message boxes: Qt dialogs with a display, logged default answers without one.
#include "platform/win/message_presenter.h"

#include "platform/win/window.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace win {
namespace {

struct ButtonSpec {
  int result;
  QMessageBox::StandardButton qt;
};

std::vector<ButtonSpec> buttonsOf(unsigned type) {
  switch (type) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
      return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL: return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    default: return {{IDOK, QMessageBox::Ok}};
  }
}

// The texts keep the system's "\r\n" and "\r"; a Qt label breaks lines only at "\n".
QString displayText(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

bool haveDisplay() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int QtMessagePresenter::present(const MessageBoxRequest& request) {
  // The owner is a window of our layer or a Qt native id; both lead to a widget.
  QMessageBox box(WidgetForWindow(request.owner, true));
  box.setWindowTitle(request.caption);
  box.setText(displayText(request.text));
  switch (request.icon()) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  if (request.flags & (MB_SYSTEMMODAL | MB_TOPMOST))
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setWindowModality(box.parentWidget() && !(request.flags & (MB_TASKMODAL | MB_SYSTEMMODAL))
                            ? Qt::WindowModal
                            : Qt::ApplicationModal);
  const std::vector<ButtonSpec> specs = buttonsOf(request.buttons());
  const int defaultResult = request.defaultResult();
  for (const ButtonSpec& spec : specs) {
    QPushButton* button = box.addButton(spec.qt);
    if (spec.result == defaultResult) box.setDefaultButton(button);
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const ButtonSpec& spec : specs)
    if (clicked && box.standardButton(clicked) == spec.qt) return spec.result;
  // Closed without a button: Windows answers Cancel where there is one.
  for (const ButtonSpec& spec : specs)
    if (spec.result == IDCANCEL) return IDCANCEL;
  return defaultResult;
}

namespace {

class SystemPresenter : public MessagePresenter {
 public:
  int present(const MessageBoxRequest& request) override {
    if (haveDisplay()) return QtMessagePresenter().present(request);
    const int answer = request.defaultResult();
    qInfo().noquote() << QStringLiteral("message box without display [%1] %2 -> %3")
                             .arg(request.caption, request.text, QString::number(answer));
    return answer;
  }
};

SystemPresenter g_system;
std::atomic<MessagePresenter*> g_current{nullptr};

}  // namespace

std::vector<int> MessageBoxRequest::buttonResults() const {
  std::vector<int> results;
  for (const ButtonSpec& spec : buttonsOf(buttons())) results.push_back(spec.result);
  return results;
}

int MessageBoxRequest::defaultResult() const {
  const std::vector<int> results = buttonResults();
  const size_t index = (flags & MB_DEFMASK) >> 8;
  return index < results.size() ? results[index] : results.front();
}

// Only windows that already have a native id count: asking a widget for one would create it.
WindowId GetForegroundWindow() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  const QWidget* active = QApplication::activeWindow();
  return active ? static_cast<WindowId>(active->internalWinId()) : 0;
}

WindowId WindowUnderMouse() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  const QWidget* widget = QApplication::widgetAt(QCursor::pos());
  return widget ? static_cast<WindowId>(widget->window()->internalWinId()) : 0;
}

void SetMessagePresenter(MessagePresenter* presenter) { g_current.store(presenter); }

MessagePresenter* CurrentMessagePresenter() {
  MessagePresenter* presenter = g_current.load();
  return presenter ? presenter : &g_system;
}

int MessageBox(WindowId owner, const QString& text, const QString& caption, unsigned flags) {
  return CurrentMessagePresenter()->present(MessageBoxRequest{owner, text, caption, flags});
}

ScriptedMessagePresenter::ScriptedMessagePresenter() : previous_(g_current.load()) {
  SetMessagePresenter(this);
}

ScriptedMessagePresenter::~ScriptedMessagePresenter() { SetMessagePresenter(previous_); }

int ScriptedMessagePresenter::present(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (answers_.empty()) return request.defaultResult();
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace win
