/*
 * Gives each test its own folder tree by redirecting the process-wide path table, and asks the
 * system's `file` tool what a written file looks like from outside.
 */
#include "titleblock_helpers.h"

#include "common/paths/path_table.h"
#include "qn_test_env.h"

#include <QDir>
#include <QProcess>

namespace tbtest {

void UseFreshFolders(const QString& name) {
  const QString root = qntest::freshDir(name);
  // Works on a copy of the current table, so paths not assigned here keep their values.
  qn::TPathTable paths = qn::Paths();
  paths.CommonDir = root;
  paths.DefDir = root + QStringLiteral("/Def");
  paths.LibraryDir = root + QStringLiteral("/Library");
  paths.LibMainDir = paths.LibraryDir + QStringLiteral("/Lib");
  paths.LocalCommonDir = root + QStringLiteral("/Local");
  paths.MainIniFile = root + QStringLiteral("/Dalvoro.ini");
  // LibraryDir is created along the way as the parent of LibMainDir; MainIniFile is only named,
  // not created.
  for (const QString& dir : {paths.DefDir, paths.LibMainDir, paths.LocalCommonDir}) QDir().mkpath(dir);
  qn::SetPaths(paths);
}

// The result is empty when the tool cannot be started.
QString FileKind(const QString& path) {
  QProcess file;
  file.start(QStringLiteral("file"), {QStringLiteral("--brief"), path});
  file.waitForFinished(10000);
  return QString::fromUtf8(file.readAllStandardOutput()).trimmed();
}

}  // namespace tbtest
