// Every image filter on a 12-megapixel picture, in nanoseconds per pixel and as a ratio to
// a memcpy of the same bytes measured in the same run. The per-pixel colour filters aim at
// 2x memcpy or less. The colour cube, which the video looks run on every frame, is also
// measured on a 1080p frame against a memcpy of that frame.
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
#include <optional>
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

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;

// A video frame's worth of the test picture: its top-left corner.
const ImagePtr& frame() {
    static ImagePtr image = [] {
        const Bitmap& full = *picture()->bitmap();
        Bitmap b(kFrameWidth, kFrameHeight);
        for (int y = 0; y < kFrameHeight; ++y)
            std::memcpy(b.row(y), full.row(y), 4 * size_t(kFrameWidth));
        return Image::make(std::move(b));
    }();
    return image;
}

// Kept apart from the picture's baseline, which the other ratios use.
double gFrameMemcpySeconds = 0;

void memcpyOverFrame(benchmark::State& state) {
    const Bitmap& src = *frame()->bitmap();
    Bitmap dst(src.width(), src.height());
    gFrameMemcpySeconds = timePasses(state, [&] {
        std::memcpy(dst.data(), src.data(), src.byteCount());
        benchmark::DoNotOptimize(dst.data());
    });
    state.counters["ns_per_px"] = gFrameMemcpySeconds * 1e9 / (double(kFrameWidth) * kFrameHeight);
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

// Seconds per render of the filter over the image; nothing when it has no output.
std::optional<double> renderPasses(benchmark::State& state, const std::string& name,
                                   const ImagePtr& image) {
    auto filter = ImageFilter::named(name);
    (void)filter->setValue(kCIInputImageKey, image);
    configure(*filter);
    auto output = std::dynamic_pointer_cast<const KernelOutput>(filter->outputImage());
    if (!output) {
        state.SkipWithError("no output");
        return std::nullopt;
    }
    Rect e = output->extent();
    Bitmap out(int(e.width()), int(e.height()));
    return timePasses(state, [&] {
        output->renderInto(out, int(e.x()), int(e.y()));
        benchmark::DoNotOptimize(out.data());
    });
}

void filterPass(benchmark::State& state, const std::string& name) {
    auto perPass = renderPasses(state, name, picture());
    if (!perPass) return;
    reportPass(state, *perPass);
    if (isColorFilter(name)) state.counters["target"] = 2;
}

void colorCubeOverFrame(benchmark::State& state) {
    auto perPass = renderPasses(state, "CIColorCubeWithColorSpace", frame());
    if (!perPass) return;
    state.counters["ns_per_px"] = *perPass * 1e9 / (double(kFrameWidth) * kFrameHeight);
    state.counters["x_memcpy"] = gFrameMemcpySeconds > 0 ? *perPass / gFrameMemcpySeconds : 0;
    state.counters["target"] = 2;
}

// Setting a look up: the cube's tables are built once per filter output, not per frame.
void colorCubeMake(benchmark::State& state) {
    auto data = ColorCube::identityData(64);
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorCube::make(64, data));
}

int registerAll() {
    frame(); // made, with the picture, before anything is timed
    registerPass("memcpy", memcpyOverPicture, 0.5);
    registerPass("memcpy/1080p", memcpyOverFrame, 0.5);
    registerPass("filter/CIColorCubeWithColorSpace/1080p", colorCubeOverFrame);
    registerPass("ColorCube::make/64", colorCubeMake);
    for (const std::string& name : FilterRegistry::shared().names())
        registerPass("filter/" + name, [name](benchmark::State& s) { filterPass(s, name); });
    return 0;
}
const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
