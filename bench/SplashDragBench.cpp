// Dragging and pinching the splash blur's shape over a 1170 x 2532 photo (a phone's
// screenshot size) in the 390 x 844-point window at the phone's 3 pixels a point. Each
// frame moves the shape by a finger's step (or scales it a little) and repaints what the
// window's backing store would: every view under the area the shape left and entered (the
// blurred copy, the masked sharp copy, the shape's outline). A second pair repaints the
// whole window each frame, the worst case. The blur is made once when the screen shows; a frame
// that made it again would cost many times the budget. Reported as milliseconds per frame and as a
// ratio to the 16.7 ms of a 60 Hz frame (the target is under 0.25).

#include "WidgetBenchmarks.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ImageView.h"
#include "tools/screens/SplashBlurController.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace duet;

namespace {

constexpr double frameBudget = 1.0 / 60;

ImagePtr screenshotSizedPhoto() {
    Bitmap b(1170, 2532);
    for (int y = 0; y < b.height(); ++y) {
        uint8_t* p = b.row(y);
        for (int x = 0; x < b.width(); ++x, p += 4) {
            p[0] = uint8_t(128 + 127 * std::sin(x * 0.01)), p[1] = uint8_t(y * 255 / 2532),
            p[2] = uint8_t((x ^ y) & 255), p[3] = 255;
        }
    }
    return Image::make(std::move(b));
}

void shapeFrame(benchmark::State& state, bool pinch, bool wholeWindow) {
    auto queue = std::make_shared<ManualQueue>();
    auto previous = setMainQueue(queue);
    {
        AppWindow window(DeviceProfile::phone());
        auto screen = std::make_shared<SplashBlurController>();
        screen->selectedImage = screenshotSizedPhoto();
        window.setRootViewController(screen);
        window.show();
        queue->advance(1);
        screen->SahpeButtonTapped(2);
        QWidget* sharp = screen->maskImageView()->parentWidget();
        auto shapeInWindow = [&] {
            return QRectF(sharp->mapTo(&window, QPointF(0, 0)), QSizeF(0, 0))
                .united(screen->shapeFrame().translated(sharp->mapTo(&window, QPointF(0, 0))))
                .toAlignedRect();
        };
        const double dpr = window.devicePixelRatioF();
        QImage frame(window.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        double total = 0;
        int step = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            const QRect before = shapeInWindow();
            // Back and forth, so the shape stays over the photo.
            const double direction = (step++ / 30) % 2 ? -1 : 1;
            if (pinch)
                screen->scaleShapeBy(direction > 0 ? 1.01 : 1 / 1.01);
            else
                screen->moveShapeBy({4 * direction, 3 * direction});
            const QRegion dirty =
                wholeWindow ? QRegion(window.rect())
                            : QRegion(before.united(shapeInWindow()).adjusted(-1, -1, 1, 1));
            QPainter painter(&frame);
            window.render(&painter, dirty.boundingRect().topLeft(), dirty);
            painter.end();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            benchmark::DoNotOptimize(frame.constBits());
        }
        const double perFrame = total / double(state.iterations());
        state.counters["ms_per_frame"] = perFrame * 1e3;
        state.counters["ratio_to_60Hz_frame"] = perFrame / frameBudget;
        state.counters["pixels_per_point"] = dpr;
    }
    setMainQueue(previous);
}

void dragFrame(benchmark::State& state) {
    shapeFrame(state, false, false);
}
void pinchFrame(benchmark::State& state) {
    shapeFrame(state, true, false);
}
void dragFrameWholeWindow(benchmark::State& state) {
    shapeFrame(state, false, true);
}
void pinchFrameWholeWindow(benchmark::State& state) {
    shapeFrame(state, true, true);
}

} // namespace

BENCHMARK(dragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(pinchFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(dragFrameWholeWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(pinchFrameWholeWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    // The phone's pixels, unless the caller asks for another density.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "3");
    return duet::bench::runWidgetBenchmarks(argc, argv);
}
