// The photo editor's frames on a phone: a canvas the size of the 390 x 844-point window at
// 3 pixels a point (1170 x 2532 pixels), both layers holding photos of that size, as the
// editor's working copies are. A slider frame is the tool's work on one layer, until its
// result has reached the layer, plus a repaint of the canvas; a gesture frame moves or
// zooms the foreground and repaints. Reported as milliseconds per frame and as a ratio to
// the 16.7 ms of a 60 Hz frame, in wall time and in processor time of all threads: slider
// frames aim at 0.5 (a Gaussian blur at 4), gesture frames at 0.25.

#include "WidgetBenchmarks.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FilterPipeline.h"
#include "photo/screens/EditorCanvasView.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/graphics/DeviceProfile.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;
constexpr int kWidth = 1170, kHeight = 2532;
constexpr double kScale = 3;

ImagePtr viewSizedPhoto(int seed) {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < b.height(); ++y) {
        uint8_t* p = b.row(y);
        for (int x = 0; x < b.width(); ++x, p += 4) {
            p[0] = uint8_t(128 + 127 * std::sin(x * 0.01 + seed)),
            p[1] = uint8_t(y * 255 / kHeight), p[2] = uint8_t((x ^ (y + seed * 40)) & 255),
            p[3] = 255;
        }
    }
    return Image::make(std::move(b), kScale);
}

// The editor's canvas filling the window: its bounding rectangle is the window's size when
// the root view is taller by the tool area.
struct Stage {
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MainQueueBackend> previous = setMainQueue(queue);
    ImagePtr photo0 = viewSizedPhoto(1), photo1 = viewSizedPhoto(2);
    std::shared_ptr<EditorCanvas> canvas =
        std::make_shared<EditorCanvas>(Size{390, 844 + 370}, photo0, photo1);
    EditorTools tools{*canvas, photo0, photo1};
    EditorCanvasView view;
    QImage frame{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

    Stage() {
        DeviceProfile::setCurrent(DeviceProfile::phone());
        view.resize(390, 844);
        view.setCanvas(canvas);
        frame.setDevicePixelRatio(kScale);
        paint(); // the pictures are converted once, as the first paint after loading does
    }
    ~Stage() { setMainQueue(previous); }

    void settle() {
        while (!tools.idle()) {
            queue->waitForTask(std::chrono::seconds(10));
            queue->runPending();
        }
    }
    void paint() {
        QPainter painter(&frame);
        view.paintLayers(painter);
    }
};

// The processor time of every thread of the process: on a machine that other work keeps
// busy, wall time mostly measures the waiting, this the work a frame needs.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void runFrames(benchmark::State& state, Stage& stage, const std::function<void(int)>& frame) {
    double total = 0, work = 0;
    int step = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = processSeconds();
        frame(step++);
        stage.paint();
        work += processSeconds() - c0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(stage.frame.constBits());
    }
    const double perFrame = total / double(state.iterations());
    const double workPerFrame = work / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["ratio_to_60Hz_frame"] = perFrame / frameBudget;
    state.counters["cpu_ms_per_frame"] = workPerFrame * 1e3;
    state.counters["cpu_ratio_to_60Hz_frame"] = workPerFrame / frameBudget;
}

// A slider moving between two values with a tool and row already chosen.
void sliderFrames(benchmark::State& state, int tool, int target, int row, double low, double high) {
    Stage stage;
    stage.tools.ButtonSelection = tool;
    stage.tools.imagSelection = target;
    if (tool != EditorTools::blendTool) stage.tools.selectRow(row);
    stage.tools.index = row;
    stage.settle();
    runFrames(state, stage, [&](int step) {
        stage.tools.sliderChanged(step % 2 ? low : high);
        stage.settle();
    });
}

void blendSliderForeground(benchmark::State& state) {
    sliderFrames(state, EditorTools::blendTool, foregroundTarget, 2, 0.3, 0.7);
}
// The background's opacity fades the foreground with it: the canvas composes the pair
// off screen first.
void blendSliderBackground(benchmark::State& state) {
    sliderFrames(state, EditorTools::blendTool, backgroundTarget, 2, 0.3, 0.7);
}
void sepiaSlider(benchmark::State& state) {
    sliderFrames(state, EditorTools::filterTool, backgroundTarget, 1, -0.5, 0.5);
}
void chromeSlider(benchmark::State& state) {
    sliderFrames(state, EditorTools::filterTool, foregroundTarget, 3, 0.3, 0.7);
}
void gaussianSlider(benchmark::State& state) {
    sliderFrames(state, EditorTools::filterTool, foregroundTarget, 13, 0.3, 0.7);
}
// Choosing the blur renders it: the one Gaussian frame that costs a filter.
void gaussianFirstRender(benchmark::State& state) {
    Stage stage;
    runFrames(state, stage,
              [&](int) { stage.canvas->frontImgview->setImage(applyFilter(13, stage.photo1)); });
}

void panFrame(benchmark::State& state) {
    Stage stage;
    runFrames(state, stage, [&](int step) {
        const double direction = (step / 30) % 2 ? -1 : 1;
        PanGesture pan{{4 * direction, 3 * direction}};
        stage.canvas->handlePan(pan);
    });
}

void pinchFrames(benchmark::State& state, double foregroundOpacity) {
    Stage stage;
    stage.canvas->frontImgview->setOpacity(foregroundOpacity);
    runFrames(state, stage, [&](int step) {
        const double direction = (step / 30) % 2 ? -1 : 1;
        PinchGesture pinch{PinchGesture::State::Changed, direction > 0 ? 1.01 : 1 / 1.01};
        stage.canvas->handlePinch(pinch);
    });
}

// An opaque foreground zoomed in hides the background, which is then not drawn.
void pinchFrame(benchmark::State& state) {
    pinchFrames(state, 1.0);
}
// The editor opens with the foreground at 0.7 (the blend cells set it): both layers show.
void pinchFrameTranslucent(benchmark::State& state) {
    pinchFrames(state, 0.7);
}

} // namespace

BENCHMARK(blendSliderForeground)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(blendSliderBackground)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(sepiaSlider)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(chromeSlider)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(gaussianSlider)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(gaussianFirstRender)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(panFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(pinchFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(pinchFrameTranslucent)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
