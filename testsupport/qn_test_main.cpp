// Test main: a fresh environment per process (CTest runs each test in its own process),
// and an offscreen Qt application so that widgets and message boxes work without a display.
#include "qn_test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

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
