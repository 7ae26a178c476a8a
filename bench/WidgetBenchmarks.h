#pragma once

// The main of a benchmark program that draws widgets.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace duet::bench {

// Runs the benchmarks the command line names inside a Qt application, offscreen unless the
// caller names another platform. `beforeQuit` takes down what the benchmarks kept (windows,
// screens) while the application still stands: widgets that outlive it crash on the way out.
inline int runWidgetBenchmarks(int argc, char** argv,
                               const std::function<void()>& beforeQuit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit) beforeQuit();
    return 0;
}

} // namespace duet::bench
