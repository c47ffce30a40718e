// A program named like the desktop's "open" (xdg-open), first on PATH while the object
// lives, that records every argument it is given: tests see what the suite opened.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qntest {

class RecordingOpen {
 public:
  RecordingOpen();
  ~RecordingOpen();
  RecordingOpen(const RecordingOpen&) = delete;
  RecordingOpen& operator=(const RecordingOpen&) = delete;
  // What was opened, sorted, once `count` are there (or after 20 s). Each open runs as a
  // process of its own, so the order they record in says nothing.
  QStringList Opened(int count) const;

 private:
  QString dir_, record_;
  QByteArray oldPath_;
};

}  // namespace qntest
