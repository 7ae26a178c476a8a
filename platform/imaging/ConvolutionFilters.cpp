// The neighbourhood filters: Gaussian blur, 3 x 3 median and unsharp mask.
#include "platform/imaging/FilterDefinition.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/GaussianBlur.h"
#include "platform/imaging/KernelOutput.h"
#include "platform/imaging/Median.h"
#include "platform/imaging/PointKernel.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// Past a few hundred pixels a blur is a flat wash (GaussianBlur holds sigma there too), while
// the extent it grows by, and so the memory it needs, keeps growing.
constexpr FilterRange blurRadius = {0, 500};

// A blurred layer keeps its own extent, as a photo editor's blur does: beyond the edges the
// blur reads the edge pixels repeated, and its output is cut to the input's extent. Spread
// over transparent surroundings instead, a picture would grow by the blur's reach and fade at
// its rim, and a layer fitted to the grown picture would shrink and show what lies beneath.
GaussianBlur blurOf(const FilterParameters& p) {
    return GaussianBlur(std::max(0.0, p.number(kCIInputRadiusKey)));
}

int blurReach(const FilterParameters& p) {
    return blurOf(p).reach();
}

std::shared_ptr<const ImageSource> gaussianOutput(std::shared_ptr<const Bitmap> input,
                                                  const FilterParameters& p) {
    GaussianBlur blur = blurOf(p);
    return std::make_shared<KernelOutput>(extentOf(*input),
                                          [input, blur](Bitmap& out, int x0, int y0) {
                                              blur.render(*input, EdgeMode::Clamp, out, x0, y0);
                                          });
}

std::shared_ptr<const ImageSource> medianOutput(std::shared_ptr<const Bitmap> input,
                                                const FilterParameters&) {
    return std::make_shared<KernelOutput>(
        extentOf(*input), [input](Bitmap& out, int x0, int y0) { median3x3(*input, out, x0, y0); });
}

// in + intensity * (in - blurred), on premultiplied values kept within their alpha.
void sharpenRow(const uint8_t* in, const uint8_t* blurred, uint8_t* out, int n, float intensity) {
    for (int i = 0; i < n; ++i) {
        float a = in[4 * i + 3];
        for (int c = 0; c < 3; ++c) {
            float v = in[4 * i + c] + intensity * (in[4 * i + c] - float(blurred[4 * i + c]));
            out[4 * i + c] = uint8_t(std::clamp(v + 0.5f, 0.0f, a));
        }
        out[4 * i + 3] = in[4 * i + 3];
    }
}

std::shared_ptr<const ImageSource> unsharpOutput(std::shared_ptr<const Bitmap> input,
                                                 const FilterParameters& p) {
    GaussianBlur blur = blurOf(p);
    float intensity = float(p.number(kCIInputIntensityKey));
    return std::make_shared<KernelOutput>(extentOf(*input), [input, blur, intensity](
                                                                Bitmap& out, int x0, int y0) {
        Bitmap blurred(out.width(), out.height());
        blur.render(*input, EdgeMode::Clamp, blurred, x0, y0);
        forEachInputRow(*input, out, x0, y0, [&](const uint8_t* src, uint8_t* dst, int n, int y) {
            const uint8_t* b = blurred.row(y - y0) + 4 * size_t(std::max(0, x0) - x0);
            sharpenRow(src, b, dst, n, intensity);
        });
    });
}

} // namespace

std::vector<FilterDefinition> convolutionFilterDefinitions() {
    return {
        {"CIGaussianBlur",
         {{kCIInputRadiusKey, 10.0, blurRadius}},
         gaussianOutput,
         nullptr,
         blurReach},
        {"CIMedianFilter", {}, medianOutput, nullptr, [](const FilterParameters&) { return 1; }},
        {"CIUnsharpMask",
         {{kCIInputRadiusKey, 2.5, blurRadius}, {kCIInputIntensityKey, 0.5, {-256, 256}}},
         unsharpOutput,
         nullptr,
         blurReach},
    };
}

} // namespace duet
