// The photo library on a folder of 2,000 photos: the first scan, a rescan with nothing
// changed (aim: under 0.5 s), the home screen's first 40 grid cells at 360 x 400 aspect
// fill from a cold cache (a new library object, as after launch), and one warm cell (aim:
// under 2 ms). bench/compare-library.sh runs it beside vipsthumbnail on the same files.
//
// DUET_BENCH_LIBRARY names the folder; without it the bench links the stock and sample
// photos of the resources under 2,000 names in a folder of its own. The grid's 40 files
// are written, one path a line, to the file DUET_BENCH_GRID_LIST names, when it is set.
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace duet {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 2000;
constexpr size_t kGridCells = 40;
constexpr PixelSize kCell{360, 400};

fs::path workFolder() {
    static fs::path folder = [] {
        fs::path made =
            fs::temp_directory_path() / ("duet-bench-library-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// Hard links: each name is a file of its own to the library, and the folder costs no space.
fs::path makePhotoFolder() {
    std::vector<fs::path> originals;
    fs::path resources = Bundle::main().resourceDirectory();
    for (const auto& folder : {resources, resources / "SampleLibrary"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".jpg" &&
                (folder != resources || entry.path().filename().string().rfind("stock_", 0) == 0))
                originals.push_back(entry.path());
    if (originals.empty()) {
        std::fprintf(stderr, "no photos in %s (build the resources first)\n", resources.c_str());
        std::exit(1);
    }
    fs::path photos = workFolder() / "photos";
    fs::create_directories(photos);
    for (int i = 0; i < kPhotos; ++i) {
        fs::path name = photos / ("IMG_" + std::to_string(10000 + i) + ".jpg");
        std::error_code error;
        fs::create_hard_link(originals[size_t(i) % originals.size()], name, error);
        if (error) fs::copy_file(originals[size_t(i) % originals.size()], name);
    }
    return photos;
}

fs::path photoFolder() {
    static fs::path folder = [] {
        const char* given = std::getenv("DUET_BENCH_LIBRARY");
        return given ? fs::path(given) : makePhotoFolder();
    }();
    return folder;
}

UserDefaults& defaults() {
    static UserDefaults settings(workFolder() / "defaults.json");
    return settings;
}

PhotoLibraryConfiguration configuration() {
    PhotoLibraryConfiguration c;
    c.ownFolder = workFolder() / "own";
    c.extraFolders = {photoFolder()};
    c.defaults = &defaults();
    return c;
}

std::unique_ptr<PhotoLibrary> openLibrary() {
    auto library = PhotoLibrary::open(configuration());
    if (!library) {
        std::fprintf(stderr, "%s\n", library.error().description.c_str());
        std::exit(1);
    }
    (*library)->requestAuthorization(nullptr);
    (*library)->drain();
    return std::move(*library);
}

void removeIndex() {
    for (const char* name : {"Library.sqlite", "Library.sqlite-journal"})
        fs::remove(workFolder() / "own" / name);
}

std::vector<LibraryAsset> gridAssets(PhotoLibrary& library) {
    auto all = library.fetchAssets(LibraryMediaType::Image).assets();
    all.resize(std::min(all.size(), kGridCells));
    return all;
}

void firstScan(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        removeIndex();
        state.ResumeTiming();
        auto summary = openLibrary()->rescan();
        if (!summary || summary->added != kPhotos) state.SkipWithError("the scan missed photos");
    }
}

void rescanUnchanged(benchmark::State& state) {
    auto library = openLibrary();
    library->rescan();
    for (auto _ : state) {
        auto summary = library->rescan();
        if (!summary || summary->unchanged != kPhotos) state.SkipWithError("files changed");
    }
}

// What the grid does after launch: a new library, the fetch, its 40 pictures made ahead on
// both cores, then each cell's synchronous request.
void coldGrid(benchmark::State& state) {
    openLibrary()->rescan();
    for (auto _ : state) {
        auto library = openLibrary();
        auto cells = gridAssets(*library);
        library->cacheImages(cells, kCell, ImageContentMode::AspectFill);
        ImageRequestOptions options;
        options.synchronous = true;
        for (const auto& asset : cells)
            library->requestImage(asset, kCell, ImageContentMode::AspectFill, options,
                                  [](ImagePtr image) { benchmark::DoNotOptimize(image); });
    }
}

void warmCell(benchmark::State& state) {
    auto library = openLibrary();
    library->rescan();
    auto cells = gridAssets(*library);
    if (const char* list = std::getenv("DUET_BENCH_GRID_LIST")) {
        std::ofstream out(list);
        for (const auto& asset : cells)
            out << asset.filePath.string() << "\n";
    }
    ImageRequestOptions options;
    options.synchronous = true;
    size_t next = 0;
    library->cacheImages(cells, kCell, ImageContentMode::AspectFill);
    for (auto _ : state) {
        library->requestImage(cells[next++ % cells.size()], kCell, ImageContentMode::AspectFill,
                              options, [](ImagePtr image) { benchmark::DoNotOptimize(image); });
    }
}

BENCHMARK(firstScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(rescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(coldGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(warmCell)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace duet

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(duet::workFolder(), ignored);
    return 0;
}
