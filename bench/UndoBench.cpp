// Undo in the photo editor on a phone (390 x 844 points at 3 pixels a point), the editor
// opened on two photos of the window's size. One run alternates the two sides of each pair,
// so a machine that other work loads meets both alike:
// - a blend or filter row chosen (its render landed and the canvas repainted) against the
//   undo of that choice (the row before rendered again from its parameters, and repainted):
//   the ratio undo / choice aims at 1.0 or less;
// - the undo of a pan and of a pinch, with the canvas repainted: aimed at under a quarter of
//   a 60 Hz frame (4.2 ms), reported as a ratio to the whole frame;
// - the heap a history of 200 steps takes beyond the editor's pictures (aim: under 1 MB).

#include "BenchSupport.h"
#include "WidgetBenchmarks.h"
#include "photo/screens/EditorCanvasView.h"
#include "photo/screens/ImageEffectViewController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AppWindow.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <malloc.h>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;

// Two photos of a phone camera's size in points at the phone's scale.
ImagePtr viewSizedPhoto(int seed) {
    return bench::detailedPhoto(1170, 2532, 3, seed);
}

struct Stage {
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MainQueueBackend> previous = setMainQueue(queue);
    std::unique_ptr<AppWindow> window;
    std::shared_ptr<ImageEffectViewController> editor =
        std::make_shared<ImageEffectViewController>();
    QImage frame;

    Stage() {
        DeviceProfile::setCurrent(DeviceProfile::phone());
        window = std::make_unique<AppWindow>(DeviceProfile::phone());
        editor->setImages({viewSizedPhoto(1), viewSizedPhoto(2)});
        window->setRootViewController(editor);
        window->show();
        queue->advance(1);
        const QSize size = editor->canvasView()->size() * 3;
        frame = QImage(size, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(3);
        paint();
    }
    ~Stage() {
        window.reset();
        queue->runPending();
        setMainQueue(previous);
    }
    // Every render started so far has landed, and the canvas is painted as the screen would.
    void settleAndPaint() {
        while (!editor->session()->idle()) {
            queue->waitForTask(std::chrono::seconds(10));
            queue->runPending();
        }
        paint();
    }
    void paint() {
        QPainter painter(&frame);
        editor->canvasView()->paintLayers(painter);
    }
    void mouse(QEvent::Type type, QPointF at) {
        QWidget* view = editor->canvasView();
        QMouseEvent event(type, at, view->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
};

double seconds(const std::function<void()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Row `from` is chosen; each iteration chooses `to` and then undoes it.
void rowAgainstUndo(benchmark::State& state, int tool, int from, int to) {
    Stage stage;
    if (tool == ImageEffectViewController::filterTool) stage.editor->FilterBtn();
    stage.editor->didSelectRow(from);
    stage.settleAndPaint();
    double choose = 0, undo = 0;
    for (auto _ : state) {
        choose += seconds([&] {
            stage.editor->didSelectRow(to);
            stage.settleAndPaint();
        });
        undo += seconds([&] {
            stage.editor->history().undo();
            stage.settleAndPaint();
        });
    }
    const double n = double(state.iterations());
    state.counters["choose_ms"] = choose / n * 1e3;
    state.counters["undo_ms"] = undo / n * 1e3;
    state.counters["undo_to_choose_ratio"] = undo / choose;
}

void blendRow(benchmark::State& state) {
    rowAgainstUndo(state, ImageEffectViewController::blendTool, 2, 9);
}
void filterRow(benchmark::State& state) {
    rowAgainstUndo(state, ImageEffectViewController::filterTool, 4, 7);
}

// Each iteration undoes and redoes one gesture; the undo is timed.
void gestureUndo(benchmark::State& state, const std::function<void(Stage&)>& gesture) {
    Stage stage;
    gesture(stage);
    stage.settleAndPaint();
    double undo = 0;
    for (auto _ : state) {
        undo += seconds([&] {
            stage.editor->history().undo();
            stage.paint();
        });
        stage.editor->history().redo();
        stage.paint();
    }
    const double perUndo = undo / double(state.iterations());
    state.counters["undo_ms"] = perUndo * 1e3;
    state.counters["ratio_to_60Hz_frame"] = perUndo / frameBudget;
}

void panUndo(benchmark::State& state) {
    gestureUndo(state, [](Stage& stage) {
        stage.mouse(QEvent::MouseButtonPress, {100, 100});
        for (int i = 1; i <= 10; ++i)
            stage.mouse(QEvent::MouseMove, {100.0 + 4 * i, 100.0 + 3 * i});
        stage.mouse(QEvent::MouseButtonRelease, {140, 130});
    });
}

void pinchUndo(benchmark::State& state) {
    gestureUndo(state, [](Stage& stage) {
        QWidget* view = stage.editor->canvasView();
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(view, &wheel);
        }
        stage.queue->advance(1); // the wheel's pinch ends a moment after its last notch
    });
}

// The heap 200 steps take: layer choices and pans, which render nothing, so what grows is
// the history alone.
void historyOf200Steps(benchmark::State& state) {
    Stage stage;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.editor->history().removeAllSteps();
        state.ResumeTiming();
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i) {
            if (i % 2)
                stage.editor->SecondImageAction();
            else
                stage.editor->FirstImageAction();
            stage.mouse(QEvent::MouseButtonPress, {100, 100});
            stage.mouse(QEvent::MouseMove, {110, 104});
            stage.mouse(QEvent::MouseMove, {120, 108 + double(i % 3)});
            stage.mouse(QEvent::MouseButtonRelease, {120, 108 + double(i % 3)});
        }
        bytes = double(mallinfo2().uordblks) - double(before);
        if (stage.editor->history().count() != 200) state.SkipWithError("not 200 steps");
    }
    state.counters["steps"] = stage.editor->history().count();
    state.counters["history_bytes"] = bytes;
    state.counters["ratio_to_1MB"] = bytes / (1 << 20);
}

} // namespace

BENCHMARK(blendRow)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(filterRow)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(panUndo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(pinchUndo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(historyOf200Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
