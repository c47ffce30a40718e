// The CAD host stand-in: a main window that the libraries recognise as the CAD, the
// installation root published in the atom table, the utilities library loaded with its
// command queue bound, and a record of everything the window receives. On "_DRAGCMD" with
// Action=CommandScheduler in the hand-off file it drains the queue.
//
// Record lines (one per event, written at once):
//   COPYDATA dwData=<n> cbData=<n> wParam=<n> bytes=<hex>
//   COMMAND <text without cancel prefix and carriage return>
//   ACTIVATE
//   CALLBACK <command handed out by the queue>
//   NEXT 0                                  (the queue answered it is empty)
#pragma once

#include "platform/win/window.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QWidget;

namespace cadhost {

struct TCadHostOptions {
  bool Ansi = false;            // the main window is an ANSI window
  QString RecordFile;           // where the record goes; empty: standard output
  QString InstallRoot;          // published root; empty: the program's folder
  QString Title = QStringLiteral("Voltrane - cadhost");
  QStringList Schedule;         // commands queued at start
  bool Start = false;           // start the queue after queuing them
};

class TCadHost : public QObject {
 public:
  explicit TCadHost(const TCadHostOptions& Options);
  ~TCadHost() override;

  // Publishes the root, opens the window, loads the libraries. False with `Error` set.
  bool Open(QString& Error);
  win::HWND MainWindow() const { return FMainWindow; }
  void Record(const QString& Line);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  win::LRESULT WindowProc(win::HWND Window, win::UINT Message, win::WPARAM WParam, win::LPARAM LParam);
  void OnCommand(const QString& Command);
  void DrainQueue();
  static int32_t QueueCallback(const char16_t* Command);

  TCadHostOptions FOptions;
  win::HWND FMainWindow = 0;
  QWidget* FMainWidget = nullptr;  // the widget standing for the main window (activation)
  std::unique_ptr<QFile> FRecord;  // the record's file
  void* FToolbench = nullptr;      // the utilities library
  // Its command-queue exports.
  void* (*FSchedulerInit)(uintptr_t, int32_t (*)(const char16_t*)) = nullptr;
  int32_t (*FSchedule)(const char16_t*) = nullptr;
  void (*FSchedulerStart)() = nullptr;
  int32_t (*FGetNext)(char16_t*, int32_t*) = nullptr;
};

}  // namespace cadhost
