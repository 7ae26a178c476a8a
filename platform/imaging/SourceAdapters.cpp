/*
 * Adapts pictures and sources to a different extent: one adapter repeats a bitmap's edge pixels
 * without bounds, the other limits a source to a rectangle. Both render lazily, refuse infinite or
 * empty regions, and otherwise return a bitmap the size of the region rounded to whole pixels.
 * Chained, a clamped picture can feed a filter that reads past its borders, and cropping then
 * makes the result finite again.
 */
#include "platform/imaging/SourceAdapters.h"

#include "platform/base/ParallelFor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace duet {

namespace {

class ClampedSource : public ImageSource {
public:
    explicit ClampedSource(std::shared_ptr<const Bitmap> pixels) : pixels_(std::move(pixels)) {}

    Rect extent() const override { return infiniteExtent(); }

    std::optional<Bitmap> render(const Rect& region) const override {
        if (isInfinite(region) || region.isEmpty()) return std::nullopt;
        Rect r = region.integral();
        int x0 = int(r.x()), y0 = int(r.y()), w = pixels_->width(), h = pixels_->height();
        Bitmap out(int(r.width()), int(r.height()));
        parallelFor(0, out.height(), 16, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                // With a height of 100, rows -5 to -1 read row 0 and rows from 100 on read row 99.
                // The bitmap must have at least one pixel, which clampedToExtent checks.
                const uint8_t* src = pixels_->row(std::clamp(y0 + y, 0, h - 1));
                uint8_t* dst = out.row(y);
                for (int x = 0; x < out.width(); ++x)
                    std::memcpy(dst + 4 * x, src + 4 * std::clamp(x0 + x, 0, w - 1), 4);
            }
        });
        return out;
    }

private:
    std::shared_ptr<const Bitmap> pixels_;
};

class CroppedSource : public ImageSource {
public:
    // The extent is computed from the member source_, not the moved-from parameter, so source_
    // must stay declared before extent_.
    CroppedSource(std::shared_ptr<const ImageSource> source, const Rect& rect)
        : source_(std::move(source)), extent_(source_->extent().intersection(rect.integral())) {}

    Rect extent() const override { return extent_; }

    std::optional<Bitmap> render(const Rect& region) const override {
        if (isInfinite(region) || region.isEmpty()) return std::nullopt;
        Rect r = region.integral(), inside = r.intersection(extent_);
        Bitmap out(int(r.width()), int(r.height()));
        if (inside.isEmpty()) return out;
        auto part = source_->render(inside);
        if (!part) return std::nullopt;
        // Where the rendered part sits in the output: a crop starting at (10, 10) and a region
        // starting at (4, 7) give dx = 6 and dy = 3.
        int dx = int(inside.x() - r.x()), dy = int(inside.y() - r.y());
        for (int y = 0; y < part->height(); ++y)
            std::memcpy(out.row(y + dy) + 4 * size_t(dx), part->row(y), 4 * size_t(part->width()));
        return out;
    }

private:
    std::shared_ptr<const ImageSource> source_;
    Rect extent_;
};

} // namespace

Rect infiniteExtent() {
    // Halving keeps the far edge, origin plus size, finite: it comes to a quarter of the largest
    // double.
    constexpr double big = std::numeric_limits<double>::max() / 2;
    return Rect(-big / 2, -big / 2, big, big);
}

std::shared_ptr<const ImageSource> clampedToExtent(const ImagePtr& picture) {
    if (!picture) return nullptr;
    auto pixels = picture->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return nullptr;
    // Converted once here, because ClampedSource copies four bytes per pixel whatever the format.
    if (pixels->format() != PixelFormat::RGBA8Premultiplied)
        pixels = std::make_shared<const Bitmap>(pixels->toRGBA());
    return std::make_shared<ClampedSource>(std::move(pixels));
}

std::shared_ptr<const ImageSource> croppedTo(std::shared_ptr<const ImageSource> source,
                                             const Rect& rect) {
    if (!source) return nullptr;
    return std::make_shared<CroppedSource>(std::move(source), rect);
}

} // namespace duet
