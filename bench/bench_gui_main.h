// The main of a benchmark that draws (fonts, images): Qt's Gui application object, offscreen
// unless a platform is given.
#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#define QN_BENCHMARK_MAIN_WITH_GUI()                                                           \
  int main(int argc, char** argv) {                                                          \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QGuiApplication app(argc, argv);                                                         \
    benchmark::Initialize(&argc, argv);                                                      \
    benchmark::RunSpecifiedBenchmarks();                                                     \
    benchmark::Shutdown();                                                                   \
    return 0;                                                                                \
  }
