// Scrolling the home screen's photo grid over a library of 5,000 photos, warm: the
// screens scrolled were shown once before, so their pictures are in the library's
// thumbnail cache, as when the person scrolls back. Each frame moves the grid by one whole
// screen, lets the screen configure the new cells (each a look-up in the thumbnail cache) and
// paints the window. Reported as milliseconds per frame and as a ratio to the 16.7 ms of a
// 60 Hz frame (aim: under 0.33). Run with QT_SCALE_FACTOR=3 for the phone's pixels.
//
// The library is made in a temporary folder: eight small photos hard-linked under 5,000
// names, so generation takes seconds.
#include "LinkedPhotoFolder.h"
#include "WidgetBenchmarks.h"
#include "app/screens/MainStoryboard.h"
#include "app/screens/ViewController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/CollectionView.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <unistd.h>

namespace duet {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 5000, kDistinct = 8;
// Screens scrolled through, shown once before measuring: their 70 pictures fit the library's
// thumbnail cache, and their copies at the cells' pixel size the views' cache (64 MB of
// 500 x 375 pixels at the phone's scale).
constexpr int kScreens = 5;
constexpr double kFrameSeconds = 1.0 / 60;

fs::path work() {
    static fs::path folder = [] {
        fs::path made =
            fs::temp_directory_path() / ("duet-bench-home-scroll-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

struct Home {
    Home() : queue(std::make_shared<ManualQueue>()), defaults(work() / "defaults.json") {
        bench::linkPhotos(work() / "photos", kPhotos, kDistinct,
                          [](int seed) { return bench::patternedPhoto(seed); });
        setMainQueue(queue);
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = work() / "own";
        configuration.extraFolders = {work() / "photos"};
        configuration.defaults = &defaults;
        library = std::move(PhotoLibrary::open(configuration).value());
        app::registerMainStoryboard();
        window = std::make_unique<AppWindow>(DeviceProfile::phone());
        screen = std::make_shared<app::ViewController>(library.get());
        window->setRootViewController(screen);
        window->show();
        settle(0.3);
        // The access answer, the scan on the library's queue filling the grid, the cells'
        // pictures: each hands work back to the main queue.
        for (int round = 0; round < 4; ++round)
            settle(0);
        grid = screen->outlet<CollectionView>("collectionView");
        const double dpr = window->devicePixelRatioF();
        frame = QImage(window->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(dpr);
        gridFrame = QImage(grid->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        gridFrame.setDevicePixelRatio(dpr);
        for (int i = 0; i < kScreens; ++i) // shown once: the pictures are made and kept
            step(Painted::Nothing);
    }
    ~Home() {
        window.reset();
        setMainQueue(nullptr);
    }
    void settle(double seconds) {
        queue->advance(seconds);
        library->drain();
        queue->runPending();
    }
    // One frame: a screen further (back to the top after kScreens), then the paint: of the
    // whole window, or of the grid alone, which is all a scroll changes on a real screen.
    enum class Painted { Nothing, Window, Grid };
    void step(Painted painted) {
        const double screenHeight = grid->height();
        QPointF next = grid->contentOffset() + QPointF(0, screenHeight);
        if (next.y() > std::min(grid->maximumContentOffset().y(), kScreens * screenHeight))
            next = grid->minimumContentOffset();
        grid->setContentOffset(next);
        if (painted == Painted::Window) window->render(&frame);
        if (painted == Painted::Grid) grid->render(&gridFrame);
        if (painted == Painted::Nothing) { // the warming pass lets the pictures be made
            settle(0);
            settle(0);
        }
    }

    std::shared_ptr<ManualQueue> queue;
    UserDefaults defaults;
    std::unique_ptr<PhotoLibrary> library;
    std::unique_ptr<AppWindow> window;
    std::shared_ptr<app::ViewController> screen;
    CollectionView* grid = nullptr;
    QImage frame, gridFrame;
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Made by the first run and taken down before the application object goes.
std::unique_ptr<Home> gHome;

void scrollOneScreenPerFrame(benchmark::State& state, Home::Painted painted) {
    if (!gHome) gHome = std::make_unique<Home>();
    Home& home = *gHome;
    double total = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        home.step(painted);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perFrame = total / double(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["x_60Hz_frame"] = perFrame / kFrameSeconds;
    // Every thread's processor time (Qt scales pictures on a pool): steadier than the wall
    // clock on a machine shared with other work.
    state.counters["cpu_ms_all_threads"] =
        (processCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations());
    state.counters["photos"] = double(home.grid->numberOfItems(0));
    state.counters["device_pixel_ratio"] = home.window->devicePixelRatioF();
}

// The same window painted again without scrolling: the part of a frame that new cells do
// not add to.
void paintStillFrame(benchmark::State& state) {
    if (!gHome) gHome = std::make_unique<Home>();
    for (auto _ : state)
        gHome->window->render(&gHome->frame);
}

BENCHMARK_CAPTURE(scrollOneScreenPerFrame, window, Home::Painted::Window)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(scrollOneScreenPerFrame, grid, Home::Painted::Grid)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(paintStillFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace duet

int main(int argc, char** argv) {
    const int status = duet::bench::runWidgetBenchmarks(argc, argv, [] { duet::gHome.reset(); });
    std::error_code ignored;
    std::filesystem::remove_all(duet::work(), ignored);
    return status;
}
