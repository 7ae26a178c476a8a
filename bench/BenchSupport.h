#pragma once

// What the benchmark programs share: a 12-megapixel test picture and the memcpy pass every
// ratio is measured against in the same run.

#include "platform/graphics/Image.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

namespace duet::bench {

constexpr int kWidth = 4032, kHeight = 3024;

// Seconds of one memcpy pass over a picture's bytes, once memcpyPass has run.
inline double gMemcpySeconds = 0;

// A smooth photographic-looking field with some texture, so no kernel takes a shortcut.
inline ImagePtr makePicture(int seed) {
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

// A photo with sharp detail everywhere (a ramp, waves and a xor pattern) of the given pixel
// size, at scale pixels per point: screens that redraw it can take no shortcut.
inline ImagePtr detailedPhoto(int width, int height, double scale, int seed) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = b.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = uint8_t(128 + 127 * std::sin(x * 0.01 + seed));
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t((x ^ (y + seed * 40)) & 255);
            p[3] = 255;
        }
    }
    return Image::make(std::move(b), scale);
}

// Processor seconds of every thread of the process so far.
inline double processSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Times body once per iteration and gives the mean seconds per pass.
template <class Body> double timePasses(benchmark::State& state, Body body) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    return total / double(state.iterations());
}

inline void memcpyPass(benchmark::State& state, const Bitmap& src) {
    Bitmap dst(src.width(), src.height());
    gMemcpySeconds = timePasses(state, [&] {
        std::memcpy(dst.data(), src.data(), src.byteCount());
        benchmark::DoNotOptimize(dst.data());
    });
    state.counters["ns_per_px"] = gMemcpySeconds * 1e9 / (double(kWidth) * kHeight);
}

// The counters every kernel benchmark reports.
// A benchmark of whole passes, reported in milliseconds and run for at least minSeconds
// (the memcpy baselines take longer, so their figure is steady).
template <class Pass>
benchmark::internal::Benchmark* registerPass(const std::string& name, Pass&& pass,
                                             double minSeconds = 0.3) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Pass>(pass))
        ->Unit(benchmark::kMillisecond)
        ->MinTime(minSeconds);
}

inline void reportPass(benchmark::State& state, double perPass) {
    state.counters["ns_per_px"] = perPass * 1e9 / (double(kWidth) * kHeight);
    state.counters["x_memcpy"] = gMemcpySeconds > 0 ? perPass / gMemcpySeconds : 0;
}

} // namespace duet::bench
