// Every image filter on a 12-megapixel picture, in nanoseconds per pixel and as a ratio to
// a memcpy of the same bytes measured in the same run. The per-pixel colour filters aim at
// 2x memcpy or less.
#include "BenchSupport.h"
#include "platform/imaging/ColorCube.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/imaging/KernelOutput.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace duet {
namespace {

using namespace bench;

const ImagePtr& picture() {
    static ImagePtr image = makePicture(0);
    return image;
}

void memcpyOverPicture(benchmark::State& state) {
    memcpyPass(state, *picture()->bitmap());
}

// The filters whose work is one pass of per-pixel colour arithmetic.
bool isColorFilter(const std::string& name) {
    static const std::set<std::string> names = {"CISepiaTone",
                                                "CIColorControls",
                                                "CIExposureAdjust",
                                                "CIHueAdjust",
                                                "CILinearToSRGBToneCurve",
                                                "CIMinimumComponent",
                                                "CIColorCubeWithColorSpace",
                                                "CITemperatureAndTint"};
    return names.count(name) || name.rfind("CIPhotoEffect", 0) == 0;
}

// Parameters away from any identity, as the editor would use them.
void configure(ImageFilter& f) {
    const std::string& n = f.name();
    if (n == "CIColorControls") {
        (void)f.setValue(kCIInputSaturationKey, 1.3);
        (void)f.setValue(kCIInputContrastKey, 1.2);
    } else if (n == "CIHueAdjust") {
        (void)f.setValue(kCIInputAngleKey, 1.0);
    } else if (n == "CIExposureAdjust") {
        (void)f.setValue(kCIInputEVKey, 0.4);
    } else if (n == "CIVignette") {
        (void)f.setValue(kCIInputIntensityKey, 1.0);
    } else if (n == "CITemperatureAndTint") {
        (void)f.setValue("inputNeutral", FilterVector{7000, 10});
    } else if (n == "CIColorCubeWithColorSpace") {
        // The size of the colour looks' tables.
        (void)f.setValue("inputCubeDimension", 64.0);
        (void)f.setValue("inputCubeData", FilterData(ColorCube::identityData(64)));
    }
}

void filterPass(benchmark::State& state, const std::string& name) {
    auto filter = ImageFilter::named(name);
    (void)filter->setValue(kCIInputImageKey, picture());
    configure(*filter);
    auto output = std::dynamic_pointer_cast<const KernelOutput>(filter->outputImage());
    if (!output) {
        state.SkipWithError("no output");
        return;
    }
    Rect e = output->extent();
    Bitmap out(int(e.width()), int(e.height()));
    reportPass(state, timePasses(state, [&] {
                   output->renderInto(out, int(e.x()), int(e.y()));
                   benchmark::DoNotOptimize(out.data());
               }));
    if (isColorFilter(name)) state.counters["target"] = 2;
}

int registerAll() {
    picture(); // made before anything is timed
    benchmark::RegisterBenchmark("memcpy", memcpyOverPicture)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    for (const std::string& name : FilterRegistry::shared().names())
        benchmark::RegisterBenchmark(("filter/" + name).c_str(),
                                     [name](benchmark::State& s) { filterPass(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    return 0;
}
const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
