// Starting programs and opening documents without a shell: the program gets its arguments
// as a list, exactly as given, so no character in a file name is ever interpreted.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace win {

// The exit code Windows reports for a process that is still running.
constexpr int STILL_ACTIVE = 259;

// A started child process (the process handle). Move-only. Closing it (or destroying it)
// does not stop the child; a child that is still running is reaped when it ends.
class Process {
 public:
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool valid() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Waits until the process ends, at most `timeoutMs` milliseconds (-1: no limit; 0: only
  // look). True when it has ended.
  bool wait(int timeoutMs);

  // The exit code once ended (128 + signal number when a signal ended it); STILL_ACTIVE
  // while it runs. Looks without waiting.
  int exitCode();

  // Gives up the handle; the child runs on.
  void close();

 private:
  friend bool StartProcess(const QString&, const QStringList&, const QString&, Process*);
  pid_t pid_ = -1;    // the child, -1 when none
  bool ended_ = false;  // reaped; exitCode_ is final
  int exitCode_ = STILL_ACTIVE;
};

// Starts `program` (looked up on PATH when it holds no "/") with `arguments`, in
// `workingDir` when not empty, in a new process group, with no descriptor inherited besides
// standard input, output and error, and default signal handling. On success `process`
// (when given) receives the child. False when the program could not be started.
bool StartProcess(const QString& program, const QStringList& arguments, const QString& workingDir,
                  Process* process);

// A Windows command line split into program and arguments by the rules of
// CommandLineToArgvW (blanks separate, double quotes group, backslashes escape only before a
// double quote). Used for command lines stored in settings; nothing else is interpreted.
QStringList SplitCommandLine(const QString& commandLine);

// Opens a document or folder with the desktop's program for it (xdg-open).
bool OpenDocument(const QString& path, Process* process);
// Asks the desktop's file manager to open the file's folder with the file selected
// (org.freedesktop.FileManager1.ShowItems on the session bus); false when none answers.
bool ShowItemInFolder(const QString& path);

// Runs a program to its end (at most `timeoutMs`) and gives its standard output. False when
// it could not be started, did not end in time (it is then killed) or did not exit with 0.
bool RunAndCapture(const QString& program, const QStringList& arguments, int timeoutMs,
                   QByteArray* output);

}  // namespace win
