// The home screen's library at its sizes: the first screenful of photo cells (14 cells,
// seven rows of two on the phone) from a library of 500 12-megapixel JPEGs with a cold
// thumbnail cache, as after launch; and the scan of a 5,000-file library, first and again
// at start-up with nothing changed (a new library object over the kept index, aim: under
// 0.2x the first scan). bench/compare-home.sh runs the screenful beside vipsthumbnail on the
// same files.
//
// The fixtures are made in a temporary folder: eight distinct 12-megapixel pictures
// encoded once and hard-linked under 500 names, and eight small photos under 5,000 names,
// so generation takes seconds (see DUET_BENCH_WORK below). DUET_BENCH_GRID_LIST names a file to
// receive the screenful's paths, one a line.
#include "BenchSupport.h"
#include "LinkedPhotoFolder.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace duet {
namespace {

namespace fs = std::filesystem;

constexpr int kBigPhotos = 500, kManyFiles = 5000, kDistinct = 8;
constexpr size_t kScreenful = 14;
constexpr PixelSize kCell{360, 400};

// DUET_BENCH_WORK names a folder for the fixtures that the caller removes (the comparison
// script runs vipsthumbnail on them afterwards); else a temporary one removed at exit.
const char* givenWork() {
    return bench::givenWorkFolder();
}

fs::path work() {
    return bench::workFolder("duet-bench-home");
}

UserDefaults& settings() {
    static UserDefaults defaults(work() / "defaults.json");
    return defaults;
}

std::unique_ptr<PhotoLibrary> openOver(const fs::path& folder, const std::string& index) {
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = work() / "own";
    configuration.extraFolders = {folder};
    configuration.databaseFile = work() / index;
    configuration.defaults = &settings();
    auto library = PhotoLibrary::open(configuration);
    if (!library) std::exit(1);
    (*library)->requestAuthorization(nullptr);
    (*library)->drain();
    return std::move(*library);
}

const fs::path& bigPhotos() {
    static fs::path folder = [] {
        bench::linkPhotos(work() / "big", kBigPhotos, kDistinct,
                          [](int seed) { return *bench::makePicture(seed)->uprightBitmap(); });
        return work() / "big";
    }();
    return folder;
}

const fs::path& manyFiles() {
    static fs::path folder = [] {
        bench::linkPhotos(work() / "many", kManyFiles, kDistinct,
                          [](int seed) { return bench::patternedPhoto(seed, 1200, 900); });
        return work() / "many";
    }();
    return folder;
}

// After launch: a new library object over the scanned index, the fetch, the screenful made
// ahead on both cores as the grid's prefetch does, then each cell's synchronous request.
void coldScreenful(benchmark::State& state) {
    openOver(bigPhotos(), "big.sqlite")->rescan();
    double seconds = bench::timePasses(state, [] {
        auto library = openOver(bigPhotos(), "big.sqlite");
        auto cells = library->fetchAssets(LibraryMediaType::Image).assets();
        cells.resize(std::min(cells.size(), kScreenful));
        library->cacheImages(cells, kCell, ImageContentMode::AspectFill);
        ImageRequestOptions options;
        options.synchronous = true;
        for (const auto& asset : cells)
            library->requestImage(asset, kCell, ImageContentMode::AspectFill, options,
                                  [](ImagePtr image) { benchmark::DoNotOptimize(image); });
    });
    state.counters["ms_per_picture"] = seconds * 1e3 / double(kScreenful);
    if (const char* list = std::getenv("DUET_BENCH_GRID_LIST")) {
        std::ofstream out(list);
        auto cells = openOver(bigPhotos(), "big.sqlite")->fetchAssets(LibraryMediaType::Image);
        for (size_t i = 0; i < kScreenful && i < cells.count(); ++i)
            out << cells.at(i).filePath.string() << "\n";
    }
}

double gFirstScanSeconds = 0;

void firstScan5000(benchmark::State& state) {
    manyFiles();
    gFirstScanSeconds = bench::timePasses(state, [] {
        fs::remove(work() / "many.sqlite");
        auto summary = openOver(manyFiles(), "many.sqlite")->rescan();
        if (!summary || summary->added != kManyFiles) std::exit(1);
    });
}

void rescanAtStartUp5000(benchmark::State& state) {
    double seconds = bench::timePasses(state, [] {
        auto summary = openOver(manyFiles(), "many.sqlite")->rescan();
        if (!summary || summary->unchanged != kManyFiles) std::exit(1);
    });
    if (gFirstScanSeconds > 0) state.counters["x_first_scan"] = seconds / gFirstScanSeconds;
}

BENCHMARK(coldScreenful)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(firstScan5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rescanAtStartUp5000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace duet

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (!duet::givenWork()) std::filesystem::remove_all(duet::work(), ignored);
    return 0;
}
