// The print path for a 12-megapixel picture: sRGB to CMYK through the ICC profile, and the
// picture embedded and saved as a PDF page, in nanoseconds per pixel and as a ratio to a
// memcpy of the same bytes measured in the same run.
#include "BenchSupport.h"
#include "platform/graphics/CmykConverter.h"
#include "platform/pdf/PdfDocument.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace duet {
namespace {

using namespace bench;

const ImagePtr& picture() {
    static ImagePtr image = makePicture(1);
    return image;
}

void memcpyOverPicture(benchmark::State& state) {
    memcpyPass(state, *picture()->bitmap());
}

void toCmyk(benchmark::State& state, const std::filesystem::path& profile) {
    CmykConverter converter(profile);
    state.SetLabel(converter.profileDescription());
    reportPass(state, timePasses(state, [&] {
                   Bitmap cmyk = converter.convert(*picture()->bitmap());
                   benchmark::DoNotOptimize(cmyk.data());
               }));
}

void savePage(benchmark::State& state, const Image& image) {
    auto path = std::filesystem::temp_directory_path() / "duet-bench-page.pdf";
    reportPass(state, timePasses(state, [&] {
                   PdfDocument document;
                   document.beginPage({double(kWidth), double(kHeight)});
                   document.drawImage(image, Rect(0, 0, kWidth, kHeight));
                   if (!document.save(path)) state.SkipWithError("the PDF was not saved");
               }));
    state.counters["MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}

int registerAll() {
    picture();
    static ImagePtr cmyk = Image::make(
        CmykConverter(CmykConverter::defaultProfilePath()).convert(*picture()->bitmap()));
    benchmark::RegisterBenchmark("memcpy", memcpyOverPicture)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("cmyk/profile", [](benchmark::State& s) {
        toCmyk(s, CmykConverter::defaultProfilePath());
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("cmyk/device", [](benchmark::State& s) {
        toCmyk(s, "/nonexistent/profile.icc");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pdf/rgb", [](benchmark::State& s) { savePage(s, *picture()); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("pdf/cmyk", [](benchmark::State& s) { savePage(s, *cmyk); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    return 0;
}
const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
