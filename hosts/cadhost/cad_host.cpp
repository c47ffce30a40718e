// The CAD host stand-in's window, record and command-queue handling.
#include "hosts/cadhost/cad_host.h"

#include "common/cad/drag_ini.h"
#include "common/paths/install_root.h"
#include "common/settings/ini_routines.h"
#include "platform/win/atom_table.h"
#include "platform/win/code_page.h"
#include "platform/win/library_loader.h"
#include "platform/win/window_bridge.h"

#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace cadhost {

namespace {

TCadHost* gHost = nullptr;  // the host whose record the queue's callback writes to

// The class name the libraries recognise as the CAD frame.
constexpr char16_t kFrameClass[] = u"Afx:00400000:28:00000000:CadHost";

}  // namespace

TCadHost::TCadHost(const TCadHostOptions& Options) : FOptions(Options) { gHost = this; }

TCadHost::~TCadHost() {
  win::StopWindowBridge();
  if (FMainWindow) win::DestroyWindow(FMainWindow);
  if (FToolbench) win::FreeLibrary(FToolbench);
  gHost = nullptr;
}

bool TCadHost::Open(QString& Error) {
  if (!FOptions.RecordFile.isEmpty()) {
    FRecord = std::make_unique<QFile>(FOptions.RecordFile);
    if (!FRecord->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
      Error = QStringLiteral("cannot write the record %1: %2").arg(FOptions.RecordFile, FRecord->errorString());
      return false;
    }
  }
  // The installation root, as the CAD add-in publishes it: the marker, then the root.
  const QString root = FOptions.InstallRoot.isEmpty() ? win::ProgramFolder() : FOptions.InstallRoot;
  if (!win::AddAtom(QString::fromLatin1(qn::ROOT_MARKER_ATOM)) ||
      !win::AddAtom(QString::fromLatin1(qn::ROOT_ATOM_PREFIX) + root)) {
    Error = QStringLiteral("cannot publish the installation root %1").arg(root);
    return false;
  }

  win::WindowCreateParams params;
  params.className = QString::fromUtf16(kFrameClass);
  params.title = FOptions.Title;
  params.unicode = !FOptions.Ansi;
  params.proc = [this](win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return WindowProc(window, message, wParam, lParam);
  };
  FMainWindow = win::CreateWindow(params);
  FMainWidget = win::WidgetForWindow(FMainWindow, true);
  if (!FMainWindow || !FMainWidget) {
    Error = QStringLiteral("cannot open the main window");
    return false;
  }
  FMainWidget->setWindowTitle(FOptions.Title);
  FMainWidget->installEventFilter(this);
  FMainWidget->show();
  if (!win::StartWindowBridge()) {
    Error = QStringLiteral("cannot open the window bridge");
    return false;
  }

  FToolbench = win::LoadLibrary(root + QStringLiteral("/Toolbench122.dll"));
  if (!FToolbench) {
    Error = QStringLiteral("Toolbench122: %1").arg(win::LastLoadError());
    return false;
  }
  FSchedulerInit = reinterpret_cast<decltype(FSchedulerInit)>(win::GetProcAddress(FToolbench, "QnAcadCmdSchedulerInit"));
  FSchedule = reinterpret_cast<decltype(FSchedule)>(win::GetProcAddress(FToolbench, "QnAcadCmdSchedule"));
  FSchedulerStart = reinterpret_cast<decltype(FSchedulerStart)>(win::GetProcAddress(FToolbench, "QnAcadCmdSchedulerStart"));
  FGetNext = reinterpret_cast<decltype(FGetNext)>(win::GetProcAddress(FToolbench, "QnAcadCmdGetNextScheduled"));
  if (!FSchedulerInit || !FSchedule || !FSchedulerStart || !FGetNext) {
    Error = QStringLiteral("Toolbench122: command-queue exports missing");
    return false;
  }
  FSchedulerInit(FMainWindow, &TCadHost::QueueCallback);
  for (const QString& command : FOptions.Schedule)
    if (!FSchedule(reinterpret_cast<const char16_t*>(command.utf16()))) Record(QStringLiteral("REFUSED ") + command);
  if (FOptions.Start) FSchedulerStart();
  return true;
}

void TCadHost::Record(const QString& Line) {
  const QByteArray bytes = (Line + u'\n').toUtf8();
  if (FRecord) {
    FRecord->write(bytes);
    FRecord->flush();
  } else {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
  }
}

bool TCadHost::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FMainWidget && Event->type() == QEvent::WindowActivate) Record(QStringLiteral("ACTIVATE"));
  return QObject::eventFilter(Watched, Event);
}

win::LRESULT TCadHost::WindowProc(win::HWND Window, win::UINT Message, win::WPARAM WParam, win::LPARAM LParam) {
  if (Message != win::WM_COPYDATA || !LParam) return win::DefWindowProc(Window, Message, WParam, LParam);
  const auto* data = reinterpret_cast<const win::COPYDATASTRUCT*>(LParam);
  const QByteArray bytes(static_cast<const char*>(data->lpData), qsizetype(data->cbData));
  Record(QStringLiteral("COPYDATA dwData=%1 cbData=%2 wParam=%3 bytes=%4")
             .arg(data->dwData)
             .arg(data->cbData)
             .arg(WParam)
             .arg(QString::fromLatin1(bytes.toHex())));
  if (data->dwData != 1) return 0;
  // The text up to its terminator (a message without one is taken whole).
  QString text = FOptions.Ansi ? win::ansiToString(bytes)
                               : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  if (const qsizetype end = text.indexOf(QChar(0)); end >= 0) text.truncate(end);
  while (text.startsWith(QChar(27))) text.remove(0, 1);
  if (text.endsWith(QChar(u'\r'))) text.chop(1);
  OnCommand(text);
  return 1;
}

void TCadHost::OnCommand(const QString& Command) {
  Record(QStringLiteral("COMMAND ") + Command);
  if (Command.compare(QLatin1String("_DRAGCMD"), Qt::CaseInsensitive) != 0) return;
  const QString action = qn::IniReadStr(qn::DragIniFileName(), QStringLiteral("General"), QStringLiteral("Action"), QString());
  if (action == QLatin1String("CommandScheduler")) DrainQueue();
}

void TCadHost::DrainQueue() {
  char16_t buffer[256];  // TB_CAD_COMMAND_BUFFER_CHARS
  int32_t exec = 0;
  while (FGetNext(buffer, &exec)) {
  }
  Record(QStringLiteral("NEXT 0"));
}

int32_t TCadHost::QueueCallback(const char16_t* Command) {
  if (gHost) gHost->Record(QStringLiteral("CALLBACK ") + QString::fromUtf16(Command));
  return 1;
}

}  // namespace cadhost
