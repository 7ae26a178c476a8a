#include "photo/BlendMix.h"

#include <algorithm>
#include <cmath>

namespace duet {

bool blendIsLinearInAlpha(int index) {
    return index >= 0 && index <= 17 && index != 15 && index != 16;
}

ImagePtr mixImages(const ImagePtr& at0, const ImagePtr& at1, double alpha) {
    if (!at0 || !at1) return nullptr;
    auto p0 = at0->bitmap(), p1 = at1->bitmap();
    if (!p0 || !p1 || p0->width() != p1->width() || p0->height() != p1->height() ||
        p0->format() != p1->format() || p0->isEmpty())
        return nullptr;
    // Weights in 1/256ths keep the loop in 16-bit lanes, which the compiler vectorises.
    const int w1 = int(std::lround(std::clamp(alpha, 0.0, 1.0) * 256)), w0 = 256 - w1;
    Bitmap out(p0->width(), p0->height(), p0->format(), p0->colorSpace());
    const size_t rowBytes = std::min({p0->stride(), p1->stride(), out.stride()});
    for (int y = 0; y < out.height(); ++y) {
        const uint8_t* a = p0->row(y);
        const uint8_t* b = p1->row(y);
        uint8_t* o = out.row(y);
        for (size_t i = 0; i < rowBytes; ++i)
            o[i] = uint8_t((a[i] * w0 + b[i] * w1 + 128) >> 8);
    }
    return Image::make(std::move(out), at1->scale());
}

} // namespace duet
