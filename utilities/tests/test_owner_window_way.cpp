// The owner-window ways of the exports, one probe each.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/forms/owner_window.h"
#include "common/modules/debug_module.h"
#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "common/startup/runtime_init.h"
#include "qn_debug_stub.h"
#include "utilities/owner_window_way.h"

namespace {

using qn::TOwnerWay;
using qn::TShowsWindows;

constexpr uintptr_t kHostWindow = 0x1111;
constexpr uintptr_t kCallerWindow = 0x2222;

// The owner the work saw, with the library's owner before the call set to the host's.
uintptr_t OwnerDuring(TOwnerWay way, bool throws) {
  qn::SetHandleDll(kHostWindow);
  uintptr_t seen = 0;
  const int answer = qn::RunOwnedExport(way, kCallerWindow, TShowsWindows::No, -1, [&] {
    seen = qn::HandleDll();
    if (throws) throw std::runtime_error("work failed");
    return 1;
  });
  EXPECT_EQ(answer, throws ? -1 : 1);
  return seen;
}

TEST(OwnerWindowWay, SetKeepsTheCallersWindowAfterTheCall) {
  EXPECT_EQ(OwnerDuring(TOwnerWay::Set, false), kCallerWindow);
  EXPECT_EQ(qn::HandleDll(), kCallerWindow);
}

TEST(OwnerWindowWay, SwapAndPushPopPutTheOwnerBackOnEveryPath) {
  for (TOwnerWay way : {TOwnerWay::Swap, TOwnerWay::PushPop, TOwnerWay::PushRuntimeStart})
    for (bool throws : {false, true}) {
      EXPECT_EQ(OwnerDuring(way, throws), kCallerWindow);
      EXPECT_EQ(qn::HandleDll(), kHostWindow) << int(way) << " throws " << throws;
    }
}

TEST(OwnerWindowWay, KeepLeavesTheOwnerAlone) {
  EXPECT_EQ(OwnerDuring(TOwnerWay::Keep, false), kHostWindow);
  EXPECT_EQ(qn::HandleDll(), kHostWindow);
}

TEST(OwnerWindowWay, RuntimeStartComputesThePathTableOnItsFirstCall) {
  ASSERT_FALSE(qn::RuntimeStarted());
  ASSERT_TRUE(qn::Paths().CommonDir.isEmpty());
  EXPECT_EQ(OwnerDuring(TOwnerWay::RuntimeStart, false), kCallerWindow);
  EXPECT_TRUE(qn::RuntimeStarted());
  EXPECT_FALSE(qn::Paths().CommonDir.isEmpty());
  // A nil owner leaves the stored one.
  qn::RunOwnedExport(TOwnerWay::RuntimeStart, 0, TShowsWindows::No, 0, [] { return 0; });
  EXPECT_EQ(qn::HandleDll(), kCallerWindow);
}

TEST(OwnerWindowWay, AnErrorOfTheWorkShowsItsTraceWhileTheDebugModuleIsLoaded) {
  const auto lastTrace = qntest::WithDebugStubRoot(QStringLiteral(QN_TEST_MODULES_DIR), [] { qn::InstallDebugLibrary(); });
  ASSERT_TRUE(qn::DebugLibraryInstalled());
  ASSERT_NE(lastTrace, nullptr);

  const int answer = qn::RunOwnedExport(TOwnerWay::Keep, 0, TShowsWindows::No, -1, []() -> int {
    throw qn::EQnError(QStringLiteral("Tabella \"d_020\" non trovata"));
  });
  EXPECT_EQ(answer, -1);
  int shown = 0;
  EXPECT_EQ(qntest::LastTraceMessage(lastTrace, shown), "Tabella \"d_020\" non trovata");
  ASSERT_EQ(shown, 1);
  qn::UninstallDebugLibrary();
}

}  // namespace
