// The canvas blend of a 12-megapixel pair for every mode, in nanoseconds per pixel and as a
// ratio to a memcpy of the same bytes measured in the same run.
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace duet {
namespace {

constexpr int kWidth = 4032, kHeight = 3024;
double gMemcpySeconds = 0; // one pass over the canvas bytes

// A smooth photographic-looking field with some texture, so no mode takes a shortcut.
ImagePtr makePicture(int seed) {
    Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* p = b.row(y);
        for (int x = 0; x < kWidth; ++x, p += 4) {
            double t = std::sin(x * 0.003 + seed) * 0.5 + 0.5,
                   u = std::cos(y * 0.004 - seed) * 0.5 + 0.5;
            p[0] = uint8_t(255 * t), p[1] = uint8_t(255 * u),
            p[2] = uint8_t((x * 7 + y * 3 + seed * 50) & 255);
            p[3] = 255;
        }
    }
    return Image::make(std::move(b));
}

const ImagePtr& base() {
    static ImagePtr image = makePicture(1);
    return image;
}
const ImagePtr& top() {
    static ImagePtr image = makePicture(2);
    return image;
}

void memcpyPass(benchmark::State& state) {
    const Bitmap& src = *base()->bitmap();
    Bitmap dst(kWidth, kHeight);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), src.byteCount());
        benchmark::DoNotOptimize(dst.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gMemcpySeconds = total / double(state.iterations());
    state.counters["ns_per_px"] = gMemcpySeconds * 1e9 / (double(kWidth) * kHeight);
}

void blend(benchmark::State& state, BlendMode mode) {
    Canvas canvas(Size{double(kWidth), double(kHeight)}, 1.0);
    Rect rect(0, 0, kWidth, kHeight);
    canvas.drawImage(*base(), rect);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        canvas.drawImage(*top(), rect, mode, 1.0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double perPass = total / double(state.iterations());
    state.counters["ns_per_px"] = perPass * 1e9 / (double(kWidth) * kHeight);
    state.counters["x_memcpy"] = gMemcpySeconds > 0 ? perPass / gMemcpySeconds : 0;
    state.counters["target"] = isNonSeparable(mode) ? 6 : 3;
}

int registerAll() {
    base(), top(); // made before anything is timed
    benchmark::RegisterBenchmark("memcpy", memcpyPass)->Unit(benchmark::kMillisecond)->MinTime(0.5);
    for (BlendMode mode : kAllBlendModes)
        benchmark::RegisterBenchmark(("blend/" + std::string(blendModeName(mode))).c_str(),
                                     [mode](benchmark::State& s) { blend(s, mode); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    return 0;
}
const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
