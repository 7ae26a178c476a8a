#pragma once

// The main of a benchmark program that draws widgets.

#include <QApplication>
#include <benchmark/benchmark.h>

namespace duet::bench {

// Runs the benchmarks the command line names inside a Qt application, offscreen unless the
// caller names another platform.
inline int runWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace duet::bench
