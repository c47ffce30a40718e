// An error that stops at an export of the drawing kit goes to the log, and while the debug
// module is loaded it is shown there with its stack as well.
#include "common/modules/debug_module.h"
#include "common/qn_error.h"
#include "engine/view/export_guard.h"

#include "qn_debug_stub.h"

#include <gtest/gtest.h>

namespace {

TEST(ExportGuard, AnErrorIsShownWithItsStackWhileTheDebugModuleIsLoaded) {
  ASSERT_TRUE(engine::KitStarted());
  const auto lastTrace = qntest::WithDebugStubRoot(QStringLiteral(QN_TEST_MODULES_DIR), [] { qn::InstallDebugLibrary(); });
  ASSERT_NE(lastTrace, nullptr);

  const int answer = engine::GuardExport("OpenDwg", -1, []() -> int {
    throw qn::EQnError(QStringLiteral("Disegno \"Impianto.dwg\" non leggibile"));
  });
  EXPECT_EQ(answer, -1);
  int shown = 0;
  EXPECT_EQ(qntest::LastTraceMessage(lastTrace, shown), QStringLiteral("Disegno \"Impianto.dwg\" non leggibile"));
  EXPECT_EQ(shown, 1);
  qn::UninstallDebugLibrary();
}

}  // namespace
