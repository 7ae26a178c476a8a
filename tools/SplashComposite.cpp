#include "tools/SplashComposite.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/BilinearTap.h"
#include "platform/imaging/GaussianBlur.h"

#include <vector>

namespace duet {
namespace {

// c · a / 255, rounded, for an 8-bit component and an 8-bit weight.
inline int weighted(int c, int a) {
    const int v = c * a + 128;
    return (v + (v >> 8)) >> 8;
}

Bitmap rgbaOf(const Bitmap& pixels) {
    return pixels.format() == PixelFormat::RGBA8Premultiplied ? pixels : pixels.toRGBA();
}

// The blurred photo with the tint laid over it (source over, premultiplied).
Bitmap blurredAndTinted(const Bitmap& sharp, double sigma, Color tint) {
    Bitmap out(sharp.width(), sharp.height());
    if (sigma > 0)
        GaussianBlur(sigma).render(sharp, EdgeMode::Clamp, out, 0, 0);
    else
        out = sharp;
    const auto t = tint.premultipliedPixel();
    const int keep = 255 - t[3];
    parallelFor(0, out.height(), 64, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uint8_t* p = out.row(y);
            for (int i = 0; i < 4 * out.width(); ++i)
                p[i] = uint8_t(t[size_t(i % 4)] + weighted(p[i], keep));
        }
    });
    return out;
}

// The sharp photo over `under` (written in place) as much as the mask stretched over
// `frame` (photo pixels) is opaque; outside the frame `under` stays as it is.
void laySharpOver(Bitmap& under, const Bitmap& sharp, const Bitmap& mask, const Rect& frame) {
    const Rect area =
        frame.integral().intersection(Rect{0, 0, double(under.width()), double(under.height())});
    if (area.isEmpty() || mask.isEmpty()) return;
    const int x0 = int(area.x()), x1 = int(area.x() + area.width());
    std::vector<BilinearTap> columns;
    for (int x = x0; x < x1; ++x)
        columns.push_back(bilinearTapOfPixel(x, frame.x(), frame.width(), mask.width()));
    parallelFor(int(area.y()), int(area.y() + area.height()), 32, [&](int first, int last) {
        std::vector<int> rowMix(size_t(mask.width()));
        for (int y = first; y < last; ++y) {
            if (y + 0.5 < frame.y() || y + 0.5 >= frame.y() + frame.height()) continue;
            const BilinearTap ty = bilinearTapOfPixel(y, frame.y(), frame.height(), mask.height());
            const uint8_t* m0 = mask.row(ty.first);
            const uint8_t* m1 = mask.row(ty.second);
            for (size_t i = 0; i < rowMix.size(); ++i)
                rowMix[i] = m0[4 * i + 3] * (256 - ty.weight) + m1[4 * i + 3] * ty.weight;
            const uint8_t* in = sharp.row(y);
            uint8_t* out = under.row(y);
            for (int x = x0; x < x1; ++x) {
                if (x + 0.5 < frame.x() || x + 0.5 >= frame.x() + frame.width()) continue;
                const BilinearTap& tx = columns[size_t(x - x0)];
                const int a = (rowMix[size_t(tx.first)] * (256 - tx.weight) +
                               rowMix[size_t(tx.second)] * tx.weight + 32768) >>
                              16;
                for (int c = 4 * x; c < 4 * x + 4; ++c)
                    out[c] = uint8_t(weighted(in[c], a) + weighted(out[c], 255 - a));
            }
        }
    });
}

} // namespace

Result<ImagePtr> SplashComposite::render(const ImagePtr& photo, const Splash& splash) {
    auto upright = photo ? photo->uprightBitmap() : nullptr;
    if (!upright || upright->isEmpty())
        return Error{"SplashComposite", kSplashCompositeNoBitmap,
                     "the photo has no pixels to compose"};
    if (!splash.mask) return photo;
    auto maskPixels = splash.mask->uprightBitmap();
    const Bitmap sharp = rgbaOf(*upright);
    Bitmap out = blurredAndTinted(sharp, splash.blurSigma, splash.tint);
    const double k = photo->scale();
    const Rect frame{splash.frame.x() * k, splash.frame.y() * k, splash.frame.width() * k,
                     splash.frame.height() * k};
    if (maskPixels) laySharpOver(out, sharp, rgbaOf(*maskPixels), frame);
    return Image::make(std::move(out), photo->scale());
}

} // namespace duet
