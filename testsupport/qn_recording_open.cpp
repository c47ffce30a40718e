// The recording stand-in of the desktop's "open".
#include "qn_recording_open.h"

#include "qn_test_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace qntest {

RecordingOpen::RecordingOpen()
    : dir_(freshDir(QStringLiteral("open_bin"))), record_(dir_ + QStringLiteral("/opened.txt")) {
  const QString script = dir_ + QStringLiteral("/xdg-open");
  writeFile(script, ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record_ + "'\n").toUtf8());
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  oldPath_ = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir_) + ":" + oldPath_);
}

RecordingOpen::~RecordingOpen() { qputenv("PATH", oldPath_); }

QStringList RecordingOpen::Opened(int count) const {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    QStringList lines = QString::fromUtf8(readFile(record_)).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() >= count || timer.elapsed() > 20000) {
      lines.sort();
      return lines;
    }
    QThread::msleep(50);
  }
}

}  // namespace qntest
