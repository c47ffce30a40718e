// With the debug module in the installation root when the library loads, an error that stops
// at one of its exports is shown there with its stack.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>

#include "linkbase.h"
#include "qn_debug_stub.h"
#include "qn_test_env.h"

namespace {

// A host's test procedure that fails inside the library's call.
void FailingProc(int32_t, int32_t, void*, TDbcTestCallback) { throw std::runtime_error("Collegamento interrotto"); }

TEST(LinkbaseDebugModule, AnErrorAtAnExportShowsItsTrace) {
  void* library = nullptr;
  const auto lastTrace = qntest::WithDebugStubRoot(QStringLiteral(QN_TEST_MODULES_DIR), [&] {
    library = dlopen((qntest::binDir() + QStringLiteral("/Linkbase122.so")).toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
  });
  ASSERT_TRUE(library) << dlerror();
  ASSERT_NE(lastTrace, nullptr) << "the library did not load the debug module";
  auto* test = reinterpret_cast<void (*)(TDbcTestProc)>(dlsym(library, "Test"));
  ASSERT_TRUE(test);

  test(FailingProc);
  int shown = 0;
  EXPECT_EQ(qntest::LastTraceMessage(lastTrace, shown), QStringLiteral("Collegamento interrotto"));
  EXPECT_EQ(shown, 1);
}

}  // namespace
