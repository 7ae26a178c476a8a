// Cropping a 12-megapixel photo to what a crop box covers, the whole operation in memory
// (the displayed rectangle, the box in the photo's pixels, the cut into a new picture),
// against libvips cropping the same rectangle out of the same pixels in memory and
// writing the result to memory (vips_crop is lazy; writing makes it do the work). Both
// run in this program, so the ratio comes from one run. libvips is loaded at run time from
// the libvips42 library the comparison scripts' vips tool already needs, through its
// stable C interface; without it only our side is timed.

#include "BenchSupport.h"
#include "tools/ImageCrop.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

using namespace duet;

namespace {

// The crop box as the screen would have it: a 3:4 box 300 points wide over the photo shown
// 403.2 points wide (ten pixels a point), its corner 80 x 60 points into the picture.
const Rect kFrame{0, 0, bench::kWidth / 10.0, bench::kHeight / 10.0};
const Rect kBox{80, 60, 300, 225};

struct Vips {
    using Init = int (*)(const char*);
    using FromMemory = void* (*)(const void*, size_t, int, int, int, int);
    using Crop = int (*)(void*, void**, int, int, int, int, ...);
    using ToMemory = void* (*)(void*, size_t*);
    using Unref = void (*)(void*);
    using Free = void (*)(void*);
    Init init = nullptr;
    FromMemory fromMemory = nullptr;
    Crop crop = nullptr;
    ToMemory toMemory = nullptr;
    Unref unref = nullptr;
    Free free = nullptr;

    static const Vips* load() {
        static const Vips* loaded = []() -> const Vips* {
            void* lib = dlopen("libvips.so.42", RTLD_NOW);
            if (!lib) return nullptr;
            static Vips v;
            v.init = reinterpret_cast<Init>(dlsym(lib, "vips_init"));
            v.fromMemory = reinterpret_cast<FromMemory>(dlsym(lib, "vips_image_new_from_memory"));
            v.crop = reinterpret_cast<Crop>(dlsym(lib, "vips_crop"));
            v.toMemory = reinterpret_cast<ToMemory>(dlsym(lib, "vips_image_write_to_memory"));
            v.unref = reinterpret_cast<Unref>(dlsym(lib, "g_object_unref"));
            v.free = reinterpret_cast<Free>(dlsym(lib, "g_free"));
            if (!v.init || !v.fromMemory || !v.crop || !v.toMemory || !v.unref || !v.free ||
                v.init("duet-bench-crop") != 0)
                return nullptr;
            return &v;
        }();
        return loaded;
    }
};

ImagePtr photo() {
    static const ImagePtr picture = bench::makePicture(3);
    return picture;
}

double gDuetSeconds = 0;

void duetCrop(benchmark::State& state) {
    const ImagePtr source = photo();
    gDuetSeconds = bench::timePasses(state, [&] {
        auto cut = ImageCrop::cropShown(source, kBox, kFrame);
        benchmark::DoNotOptimize(cut);
    });
    state.counters["ms"] = gDuetSeconds * 1e3;
}

void vipsCrop(benchmark::State& state) {
    const Vips* vips = Vips::load();
    if (!vips) {
        state.SkipWithError("libvips.so.42 is not installed");
        return;
    }
    const ImagePtr source = photo();
    const Bitmap& pixels = *source->bitmap();
    // libvips wants packed rows; ours are aligned, so hand it a packed copy made once.
    std::vector<uint8_t> packed(size_t(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(&packed[size_t(y) * pixels.width() * 4], pixels.row(y),
                    size_t(pixels.width()) * 4);
    const Rect shown = ImageCrop::displayedRect(source->size(), kFrame);
    const Rect r = ImageCrop::relativeRect(kBox, shown);
    const double f = ImageCrop::unitsPerPoint(source->size(), kFrame.size);
    const int left = int(r.x() * f), top = int(r.y() * f), width = int(r.width() * f),
              height = int(r.height() * f);
    const double seconds = bench::timePasses(state, [&] {
        void* in = vips->fromMemory(packed.data(), packed.size(), pixels.width(), pixels.height(),
                                    4, 0 /* unsigned char */);
        void* out = nullptr;
        vips->crop(in, &out, left, top, width, height, nullptr);
        size_t size = 0;
        void* bytes = out ? vips->toMemory(out, &size) : nullptr;
        benchmark::DoNotOptimize(bytes);
        vips->free(bytes);
        if (out) vips->unref(out);
        vips->unref(in);
    });
    state.counters["ms"] = seconds * 1e3;
    if (gDuetSeconds > 0) state.counters["duet_over_vips"] = gDuetSeconds / seconds;
}

} // namespace

BENCHMARK(duetCrop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(vipsCrop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
