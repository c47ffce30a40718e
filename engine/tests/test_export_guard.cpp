// An error that stops at an export of the drawing kit goes to the log, and while the debug
// module is loaded it is shown there with its stack as well.
#include "common/modules/debug_module.h"
#include "common/paths/install_root.h"
#include "common/qn_error.h"
#include "engine/view/export_guard.h"
#include "platform/win/atom_table.h"
#include "platform/win/library_loader.h"

#include "qn_test_env.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ExportGuard, AnErrorIsShownWithItsStackWhileTheDebugModuleIsLoaded) {
  ASSERT_TRUE(engine::KitStarted());
  const QString root = qntest::freshDir("debug-root");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_TEST_MODULES_DIR "/Stackwatch122.so"), root + "/Stackwatch122.so"));
  const win::ATOM marker = win::AddAtom(QLatin1String(qn::ROOT_MARKER_ATOM));
  const win::ATOM published = win::AddAtom(QLatin1String(qn::ROOT_ATOM_PREFIX) + root);
  qn::InstallDebugLibrary();
  win::DeleteAtom(published);
  win::DeleteAtom(marker);
  ASSERT_TRUE(qn::DebugLibraryInstalled());
  win::HMODULE stub = win::GetModuleHandle(root + "/Stackwatch122.so");
  ASSERT_NE(stub, nullptr);
  using LastTraceProc = int (*)(char16_t*, int, char16_t*, int);
  auto lastTrace = reinterpret_cast<LastTraceProc>(win::GetProcAddress(stub, "StackwatchLastTrace"));
  ASSERT_NE(lastTrace, nullptr);

  const int answer = engine::GuardExport("OpenDwg", -1, []() -> int {
    throw qn::EQnError(QStringLiteral("Disegno \"Impianto.dwg\" non leggibile"));
  });
  EXPECT_EQ(answer, -1);
  char16_t message[128];
  char16_t stack[8192];
  EXPECT_EQ(lastTrace(message, 128, stack, 8192), 1);
  EXPECT_EQ(QString::fromUtf16(message), QStringLiteral("Disegno \"Impianto.dwg\" non leggibile"));
  qn::UninstallDebugLibrary();
}

}  // namespace
