// The canvas blend of a 12-megapixel pair for every mode, in nanoseconds per pixel and as a
// ratio to a memcpy of the same bytes measured in the same run.
#include "BenchSupport.h"
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace duet {
namespace {

using namespace bench;

const ImagePtr& base() {
    static ImagePtr image = makePicture(1);
    return image;
}
const ImagePtr& top() {
    static ImagePtr image = makePicture(2);
    return image;
}

void memcpyOverBase(benchmark::State& state) {
    memcpyPass(state, *base()->bitmap());
}

void blend(benchmark::State& state, BlendMode mode) {
    Canvas canvas(Size{double(kWidth), double(kHeight)}, 1.0);
    Rect rect(0, 0, kWidth, kHeight);
    canvas.drawImage(*base(), rect);
    reportPass(state, timePasses(state, [&] { canvas.drawImage(*top(), rect, mode, 1.0); }));
    state.counters["target"] = isNonSeparable(mode) ? 6 : 3;
}

int registerAll() {
    base(), top(); // made before anything is timed
    registerPass("memcpy", memcpyOverBase, 0.5);
    for (BlendMode mode : kAllBlendModes)
        registerPass("blend/" + std::string(blendModeName(mode)),
                     [mode](benchmark::State& s) { blend(s, mode); });
    return 0;
}
const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
