// Resizing the photo editor's window on a desktop, with two 12-megapixel photos (4000 x
// 3000) in the editor. One step of a drag of the window's corner: the window takes a new
// size, every screen in it lays out again (anchors, the canvas fitted to its room, the tool
// strips) and the whole window repaints. Steps walk between 900 x 640 and 1900 x 1040
// points, 20 points at a time, so each one is a real change of size. Reported as
// milliseconds per step and as a ratio to the 16.7 ms of a 60 Hz frame (aim: 0.5 or less),
// in wall time and in the processor time of all threads.

#include "BenchSupport.h"
#include "WidgetBenchmarks.h"
#include "photo/screens/ImageEffectViewController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/AppWindow.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;

// A photo with detail everywhere, the size of a 12-megapixel camera's.
ImagePtr twelveMegapixels(int seed) {
    return bench::detailedPhoto(4000, 3000, 1, seed);
}

// The window size of step `n`: a corner dragged out and back, both sides at once.
QSize stepSize(int n) {
    constexpr int steps = 50, stride = 20;
    const int k = n % (2 * steps);
    const int along = k < steps ? k : 2 * steps - k;
    return {900 + along * stride, 640 + along * stride * 400 / 1000};
}

void resizeStep(benchmark::State& state) {
    auto queue = std::make_shared<ManualQueue>();
    auto previous = setMainQueue(queue);
    DeviceProfile::setCurrent(DeviceProfile::phone());
    AppWindow window(DeviceProfile::phone());
    auto editor = std::make_shared<ImageEffectViewController>();
    editor->setImages({twelveMegapixels(1), twelveMegapixels(2)});
    window.setRootViewController(editor);
    window.show();
    window.resize(stepSize(0));
    queue->runPending();
    QImage frame(window.size().expandedTo({1900, 1040}), QImage::Format_ARGB32_Premultiplied);
    window.render(&frame); // the layers' pictures are converted once, as the first paints do
    double total = 0, work = 0;
    int step = 1;
    for (auto _ : state) {
        const QSize size = stepSize(step++);
        frame.fill(Qt::transparent); // outside the step: what a smaller window leaves behind
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench::processSeconds();
        window.resize(size);
        QApplication::sendPostedEvents();
        AnchorLayout::layoutIfNeeded(&window);
        queue->runPending();
        window.render(&frame);
        work += bench::processSeconds() - c0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (window.size() != size) state.SkipWithError("the window did not take the size");
        benchmark::DoNotOptimize(frame.constBits());
    }
    const double n = double(state.iterations());
    state.counters["ms_per_step"] = total / n * 1e3;
    state.counters["ratio_to_60Hz_frame"] = total / n / frameBudget;
    state.counters["cpu_ms_per_step"] = work / n * 1e3;
    state.counters["cpu_ratio_to_60Hz_frame"] = work / n / frameBudget;
    // DUET_BENCH_FRAME=out.png keeps the last step's picture, to see what was drawn.
    if (qEnvironmentVariableIsSet("DUET_BENCH_FRAME"))
        frame.save(qEnvironmentVariable("DUET_BENCH_FRAME"));
    window.setRootViewController(nullptr);
    queue->runPending();
    setMainQueue(previous);
}

} // namespace

BENCHMARK(resizeStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
