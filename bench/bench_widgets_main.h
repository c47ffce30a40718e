// The main of a benchmark whose code needs a widgets application: offscreen unless the
// environment names a platform.
#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

#define QN_BENCHMARK_MAIN_WITH_WIDGETS()                                               \
  int main(int argc, char** argv) {                                                   \
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1); \
    QApplication app(argc, argv);                                                     \
    benchmark::Initialize(&argc, argv);                                               \
    benchmark::RunSpecifiedBenchmarks();                                              \
    benchmark::Shutdown();                                                            \
    return 0;                                                                         \
  }
