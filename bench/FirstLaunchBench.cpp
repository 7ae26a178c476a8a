// The first launch over a large library with no index yet: the real home screen on Qt's own
// event loop, while the library's queue scans 3,000 12-megapixel JPEGs. Measured: from
// showing the window to the first grid cell with its picture and to the first full screen
// of them (aim: under 1 s on two cores, `taskset -c 0,1`), the main loop's lateness during
// the scan as a timer every 5 ms sees it (the delay any input would meet; aim: under
// 50 ms), and the whole scan until the grid holds every photo. bench/compare-first-launch.sh
// sets the scan beside the scan of an older build on the same files.
//
// DUET_BENCH_LIBRARY names the folder of photos; without it the bench hard-links eight
// 12-megapixel pictures under 3,000 names in a folder of its own, in DUET_BENCH_WORK when
// that is set (kept for the caller, who removes it), else in a temporary one.
#include "BenchSupport.h"
#include "LinkedPhotoFolder.h"
#include "WidgetBenchmarks.h"
#include "app/screens/MainStoryboard.h"
#include "app/screens/PhotoColllectionCell.h"
#include "app/screens/ViewController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/LibraryScanner.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/QtMainQueue.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>

namespace duet {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 3000, kDistinct = 8;
constexpr int kProbeMilliseconds = 5;
constexpr double kGiveUpSeconds = 600;

const char* givenWork() {
    return bench::givenWorkFolder();
}

fs::path work() {
    return bench::workFolder("duet-bench-first-launch");
}

fs::path photoFolder() {
    static fs::path folder = [] {
        if (const char* given = std::getenv("DUET_BENCH_LIBRARY")) return fs::path(given);
        if (fs::exists(work() / "photos" / ("IMG_" + std::to_string(10000 + kPhotos - 1) + ".jpg")))
            return work() / "photos";
        bench::linkPhotos(work() / "photos", kPhotos, kDistinct,
                          [](int seed) { return *bench::makePicture(seed)->uprightBitmap(); });
        return work() / "photos";
    }();
    return folder;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Launch {
    double firstCell = -1, firstScreenful = -1, scanned = -1;
    std::vector<double> lateness; // seconds, one per probe
};

bool cellShowsPicture(CollectionViewCell* cell) {
    return static_cast<app::PhotoColllectionCell*>(cell)->imageView->image() != nullptr;
}

Launch launchOnce() {
    setMainQueue(std::make_shared<QtMainQueue>(qApp));
    app::registerMainStoryboard();
    std::error_code ignored;
    fs::remove_all(work() / "own", ignored);
    UserDefaults defaults(work() / "defaults.json");
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = work() / "own";
    configuration.extraFolders = {photoFolder()};
    configuration.defaults = &defaults;
    auto library = std::move(PhotoLibrary::open(configuration).value());
    library->requestAuthorization(nullptr);
    library->drain();
    const int expected = int(LibraryScanner({photoFolder()}).mediaFiles().size());

    Launch launch;
    AppWindow window(DeviceProfile::phone());
    auto home = std::make_shared<app::ViewController>(library.get());
    window.setRootViewController(home);
    const auto start = Clock::now();
    window.show();
    home->whenFirstScreenfulShown([&] { launch.firstScreenful = since(start); });
    auto* grid = home->outlet<CollectionView>("collectionView");
    auto* bar = home->view()->findChild<QProgressBar*>("scanProgressView");

    QEventLoop loop;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    auto last = Clock::now();
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        launch.lateness.push_back(std::max(0.0, std::chrono::duration<double>(now - last).count() -
                                                    kProbeMilliseconds / 1e3));
        last = now;
        const auto cells = grid->visibleCells();
        if (launch.firstCell < 0 && std::any_of(cells.begin(), cells.end(), cellShowsPicture))
            launch.firstCell = since(start);
        const bool all = home->imageAsset && int(home->imageAsset->count()) == expected;
        if (launch.scanned < 0 && all && bar && !bar->isVisible()) launch.scanned = since(start);
        if ((launch.scanned >= 0 && launch.firstScreenful >= 0) || since(start) > kGiveUpSeconds)
            loop.quit();
    });
    probe.start(kProbeMilliseconds);
    loop.exec();
    probe.stop();
    library->drain();
    return launch;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void firstLaunch(benchmark::State& state) {
    Launch launch;
    for (auto _ : state) {
        launch = launchOnce();
        state.SetIterationTime(launch.scanned);
    }
    if (launch.firstCell < 0 || launch.scanned < 0) state.SkipWithError("the grid never filled");
    state.counters["first_cell_s"] = launch.firstCell;
    state.counters["first_screenful_s"] = launch.firstScreenful;
    state.counters["scan_s"] = launch.scanned;
    state.counters["max_latency_ms"] =
        launch.lateness.empty()
            ? 0
            : *std::max_element(launch.lateness.begin(), launch.lateness.end()) * 1e3;
    state.counters["p99_latency_ms"] = percentile(launch.lateness, 0.99) * 1e3;
}

BENCHMARK(firstLaunch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace duet

int main(int argc, char** argv) {
    const int status = duet::bench::runWidgetBenchmarks(argc, argv);
    std::error_code ignored;
    if (!duet::givenWork()) std::filesystem::remove_all(duet::work(), ignored);
    return status;
}
