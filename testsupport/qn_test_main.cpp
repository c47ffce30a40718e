// Test main: a fresh environment per process (CTest runs each test in its own process),
// and an offscreen Qt application so that widgets and message boxes work without a display.
#include "qn_test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's bookkeeping of dynamic thread-local storage misreads that of this
// glibc and crashes the check at exit while a thread of a dlopen'ed library with such
// storage lives (the Firebird client keeps two). Without it, what that library keeps only
// there looks leaked, so its own allocations are left out of the report. The sound server's
// client and GLib, which Qt Multimedia starts, keep their contexts for the process's life.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfbclient.so\nleak:libEngine12.so\nleak:libtommath.so\nleak:libpulse.so\nleak:libglib-2.0.so\n";
}
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qntest::setUpProcessEnvironment();
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int result;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  qntest::tearDownProcessEnvironment();
  return result;
}
