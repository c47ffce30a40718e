// Runs one case of a host program in C (testsupport/bare_host.h) in a process of its own, with
// or without a display, and optionally under strace to list what it wrote where.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qntest {

// The display the host runs with.
enum class TDisplay {
  Offscreen,    // QT_QPA_PLATFORM=offscreen
  None,         // neither QT_QPA_PLATFORM nor DISPLAY nor WAYLAND_DISPLAY
  Unreachable,  // DISPLAY names an X server that is not there
};

struct TBareRun {
  bool ended = false;       // exited by itself: no signal, no abort, no time-out
  int exitCode = -1;
  QString answer;           // the case's answer line
  QString errors;           // what it wrote on stderr
  QStringList strayWrites;  // traced runs: "call path" for every write outside the allowed folders
  QString workDir;          // the working folder it ran in
};

// Runs `host` (in the build's program folder) on `library` (a file name there), case `caseId`
// with `name` ("<null>" for NULL), in the working folder `workDir` (a fresh one when empty).
// Traced, the run goes under strace and every file created, opened for writing, renamed or
// removed outside this test process's fresh folder, the program folder, /dev and /proc is
// listed. A run still going after `timeoutMs` is killed.
TBareRun runBareHost(const QString& host, const QString& library, const QString& caseId, const QString& name,
                     TDisplay display, bool traced = false, const QString& workDir = QString(),
                     int timeoutMs = 180000);

// One case of a host's table, run with `name`, and the answer expected of it.
struct TBareCase {
  const char* id;
  const char* name;
  const char* answer;
};

// Runs every case with every display (offscreen, none, unreachable), each in a process of its
// own: each must end by itself, exit 0 and give its answer (a failed expectation names the
// case and the display).
void expectAnswersWithEveryDisplay(const QString& host, const QString& library, const std::vector<TBareCase>& cases);

// The names every export that takes a file or project name must refuse without writing
// anything: NULL ("<null>"), empty, missing, 300 and 10,000 characters, and one that climbs
// with "../" from the working folder to the root; each ends with `extension`.
QStringList badFileNames(const QString& extension);

// For a test's report: what the run did.
QString describe(const TBareRun& run);

}  // namespace qntest
