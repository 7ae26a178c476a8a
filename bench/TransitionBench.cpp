// One animation frame of a full-window transition: a sheet sliding up over a screen with a
// picture (the gallery), painted into an image of the whole window. Reported in
// milliseconds and as a ratio to a 60 Hz frame (16.7 ms); the target is a third of it.
#include "WidgetBenchmarks.h"
#include "app/screens/MainStoryboard.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewLayer.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;

void transitionFrame(benchmark::State& state) {
    auto queue = std::make_shared<ManualQueue>();
    auto previous = setMainQueue(queue);
    app::registerMainStoryboard();
    AppWindow window(DeviceProfile::phone());
    auto root = Storyboard::named("Main").instantiateViewController("GalleryController");
    window.setRootViewController(root);
    window.show();
    queue->advance(1);
    auto sheet = Storyboard::named("Main").instantiateViewController("SheetDemoController");
    sheet->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    root->present(sheet, true);
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    int step = 0;
    for (auto _ : state) {
        // Each frame moves the sheet, as the animation does, then paints the whole window.
        ViewLayer::of(sheet->view()).setTransform({0, 844.0 * (1 - (step++ % 24) / 24.0)});
        const auto t0 = std::chrono::steady_clock::now();
        QPainter painter(&frame);
        window.render(&painter);
        painter.end();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.constBits());
    }
    const double perFrame = total / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["ratio_to_60Hz_frame"] = perFrame / frameBudget;
    setMainQueue(previous);
}

} // namespace

BENCHMARK(transitionFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
