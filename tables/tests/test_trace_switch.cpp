// The SQL trace switch as a module meets it: set before the library loads, it makes the
// trace file as the library starts. Nothing else in this program loads the library first.
#include "tablekit_api.h"

#include "platform/win/registry.h"
#include "platform/win/temp_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(TablekitTrace, TheSwitchSetBeforeTheLibraryLoadsStartsTheTrace) {
  const QString traceFile = QDir(win::UserTempDir()).filePath(QStringLiteral("TraceFDConnection.txt"));
  QFile::remove(traceFile);
  {
    win::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Norvane\\CBServers"), true));
    registry.WriteInteger(QStringLiteral("DebugFireDAC"), 1);
  }
  TK(DbDataManagerShowStatus)();  // the first export loads the library
  EXPECT_TRUE(QFile::exists(traceFile));

  win::TRegistry registry;
  registry.DeleteKey(QStringLiteral("Software\\Norvane\\CBServers"));
  QFile::remove(traceFile);
}

}  // namespace
