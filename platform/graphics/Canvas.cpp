#include "platform/graphics/Canvas.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/BlendKernels.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/QuadCoverage.h"
#include "platform/graphics/Resampler.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// The tolerance absorbs rounding left by multiplying transforms, so a shift of 9.9999999999 still
// counts as 10 and keeps the quick pixel-aligned paths.
bool isWhole(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

// The map of the unit square onto rect in user space.
AffineTransform unitToRect(const Rect& r) {
    return {r.width(), 0, 0, r.height(), r.x(), r.y()};
}

// Below this many device pixels per source pixel a turned picture is first shrunk with the
// separable filter, so that bilinear sampling does not alias.
constexpr double kMinificationLimit = 0.75;

} // namespace

namespace {

// The device pixels a canvas can draw on: its bitmap's rows, which for a band (Bitmap::band)
// are some of the picture's.
Rect heldRows(const Bitmap& pixels) {
    return Rect(0, pixels.firstRow(), pixels.width(), pixels.rowCount());
}

// The pixels of a canvas of `points` at `scale`; nothing (an empty canvas) beyond the pixel
// limit, which is checked before any memory is taken.
Bitmap canvasPixels(Size points, double scale) {
    const Size pixels = Canvas::pixelSizeFor(points, scale);
    if (!checkPixelLimit(pixels.width, pixels.height)) return {};
    return Bitmap(int(pixels.width), int(pixels.height));
}

} // namespace

Size Canvas::pixelSizeFor(Size points, double scale) {
    return {std::ceil(points.width * scale - 1e-9), std::ceil(points.height * scale - 1e-9)};
}

Canvas::Canvas(Size points, double scale, bool opaque)
    : size_(points), scale_(scale > 0 ? scale : 1.0), bitmap_(canvasPixels(points, scale_)) {
    state_.ctm = AffineTransform::scale(scale_, scale_);
    state_.clipBounds = heldRows(bitmap_);
    if (opaque)
        for (int y = 0; y < bitmap_.height(); ++y)
            for (int x = 0; x < bitmap_.width(); ++x)
                bitmap_.row(y)[4 * x + 3] = 255;
}

Canvas::Canvas(int width, int height, ColorSpace space)
    : size_{double(std::max(width, 0)), double(std::max(height, 0))}, scale_(1.0),
      bitmap_(checkPixelLimit(width, height)
                  ? Bitmap(width, height, PixelFormat::RGBA8Premultiplied, space)
                  : Bitmap()) {
    state_.clipBounds = heldRows(bitmap_);
}

Canvas::Canvas(Bitmap pixels, double scale)
    : scale_(scale > 0 ? scale : 1.0),
      bitmap_(pixels.format() == PixelFormat::RGBA8Premultiplied ? std::move(pixels)
                                                                 : pixels.toRGBA()) {
    size_ = {bitmap_.width() / scale_, bitmap_.height() / scale_};
    state_.ctm = AffineTransform::scale(scale_, scale_);
    state_.clipBounds = heldRows(bitmap_);
}

ImagePtr Canvas::makeImage() const {
    if (bitmap_.isEmpty()) return nullptr;
    return Image::make(bitmap_, scale_);
}

namespace {

// Whether the upright picture drawn over (0, 0, points) at `scale` puts each of its pixels on
// exactly one canvas pixel.
bool landsOneToOne(const Bitmap& upright, Size points, double scale) {
    double w = points.width * scale, h = points.height * scale;
    return std::abs(w - upright.width()) < 1e-9 && std::abs(h - upright.height()) < 1e-9;
}

} // namespace

ImagePtr Canvas::drawnOver(const Image& image, Size points, double scale, Color background) {
    auto pixels = image.uprightBitmap();
    double canvasScale = scale > 0 ? scale : 1.0;
    if (pixels && !pixels->isEmpty() && pixels->format() == PixelFormat::RGBA8Premultiplied &&
        (background.alpha <= 0 || pixels->isOpaque()) &&
        landsOneToOne(*pixels, points, canvasScale) &&
        checkPixelLimit(pixels->width(), pixels->height()))
        return Image::make(std::move(pixels), canvasScale);
    Canvas canvas(points, canvasScale, false);
    if (background.alpha > 0) canvas.fillRect(Rect(0, 0, points.width, points.height), background);
    canvas.drawImage(image, Rect(0, 0, points.width, points.height));
    return canvas.makeImage();
}

void Canvas::saveState() {
    // The copy shares the clip mask through its pointer. That works because intersectClip builds a
    // new mask rather than changing the current one.
    stack_.push_back(state_);
}

void Canvas::restoreState() {
    if (stack_.empty()) return;
    state_ = std::move(stack_.back());
    stack_.pop_back();
}

void Canvas::setAlpha(double alpha) {
    state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

// All painting ends here. Exactly one of source and solid is used: solid is read only when source
// is null, and then it must point to a premultiplied pixel. The callbacks and whatever they
// capture must stay alive until this returns, and they must cope with being called for different
// rows from different bands.
void Canvas::composite(const Rect& region, const CoverageRow& coverage, const SourceRow* source,
                       const uint8_t* solid) {
    Rect b = region.integral().intersection(state_.clipBounds);
    if (b.isEmpty()) return;
    int x0 = int(b.x()), y0 = int(b.y()), w = int(b.width()), h = int(b.height());
    BlendMode mode = state_.mode;
    float alpha = float(state_.alpha);
    // Source over with nothing to draw changes nothing; skip the pass.
    if (alpha <= 0.f && mode == BlendMode::Normal) return;
    const CoverageMask* clip = state_.clip.get();
    parallelFor(y0, y0 + h, 8, [&](int ya, int yb) {
        // Each band has its own buffers, so bands share no scratch memory and write only to their
        // own destination rows.
        std::vector<uint8_t> cov(static_cast<size_t>(w)), scratch(static_cast<size_t>(w) * 4);
        for (int y = ya; y < yb; ++y) {
            // None skips the row, Partial means cov holds the coverage, and Full means every pixel
            // is covered and cov may be unwritten, so it must not be read before being filled.
            Span span = coverage(y, x0, w, cov.data());
            if (span == Span::None) continue;
            if (clip) {
                const uint8_t* c = clip->row(y) + x0;
                if (span == Span::Full) {
                    std::copy(c, c + w, cov.begin());
                } else {
                    for (int i = 0; i < w; ++i) {
                        // Multiplies two coverages and divides by 255 with rounding, using only
                        // shifts. For 128 and 128, t is 16512, adding t >> 8 = 64 gives 16576, and
                        // the final shift gives 64. For 255 and 255 the result is exactly 255.
                        unsigned t = unsigned(cov[i]) * c[i] + 128;
                        cov[i] = uint8_t((t + (t >> 8)) >> 8);
                    }
                }
                span = Span::Partial;
            }
            const uint8_t* cv = span == Span::Full ? nullptr : cov.data();
            uint8_t* dst = bitmap_.row(y) + 4 * size_t(x0);
            if (source)
                blendRow(mode, (*source)(y, x0, w, scratch.data()), dst, w, alpha, cv);
            else
                blendSolidRow(mode, solid, dst, w, alpha, cv);
        }
    });
}

// m maps source pixels to device pixels and already includes the current transform. There are
// three routes: direct rows for a whole-pixel shift, the separable resampler for other upright
// scaling, and bilinear sampling for the rest. All share the same edge coverage.
void Canvas::paintBitmap(const Bitmap& pixels, const AffineTransform& m) {
    if (pixels.isEmpty() || !m.isInvertible()) return;
    const Bitmap rgba =
        pixels.format() == PixelFormat::RGBA8Premultiplied ? Bitmap() : pixels.toRGBA();
    // rgba stays empty when no conversion was needed, so its emptiness tells which bitmap to read.
    const Bitmap& src = rgba.isEmpty() ? pixels : rgba;
    QuadCoverage quad(AffineTransform::scale(src.width(), src.height()).concat(m));
    if (quad.isEmpty()) return;
    CoverageRow coverage = [&](int y, int x0, int n, uint8_t* out) {
        return Span(quad.row(y, x0, n, out));
    };
    Rect region = quad.deviceBounds().intersection(state_.clipBounds);
    if (region.isEmpty()) return;

    if (m.isScaleTranslate()) {
        if (std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && isWhole(m.tx) &&
            isWhole(m.ty)) {
            // One source pixel per device pixel: blend straight from the source rows.
            long ox = std::lround(m.tx), oy = std::lround(m.ty);
            // With a shift of 10, device column 12 reads source column 2. The region lies within
            // the picture's bounds, and the scratch buffer goes unused because the row is returned
            // in place.
            SourceRow rows = [&](int y, int x0, int, uint8_t*) {
                return src.row(int(y - oy)) + 4 * (x0 - ox);
            };
            return composite(region, coverage, &rows, nullptr);
        }
        int bx = int(region.x()), by = int(region.y());
        Bitmap placed = Resampler::resample(src, {m.a, m.tx}, {m.d, m.ty}, bx, by,
                                            int(region.width()), int(region.height()));
        SourceRow rows = [&](int y, int x0, int, uint8_t*) {
            return placed.row(y - by) + 4 * (x0 - bx);
        };
        return composite(region, coverage, &rows, nullptr);
    }

    // Turned, sheared or mirrored: sample bilinearly through the inverse map, after shrinking
    // the source to about the size it will cover.
    double lx = std::hypot(m.a, m.b), ly = std::hypot(m.c, m.d);
    // Shrinking changes the source coordinates, so the map gains a scale that undoes it. A 1000 by
    // 800 source with lx = ly = 0.5 becomes 500 by 400, and map first scales by 2, leaving the
    // picture where it was. An axis that is enlarged keeps its size, and the minimum of 1 prevents
    // a division by zero.
    AffineTransform map = m;
    Bitmap shrunk;
    if (lx < kMinificationLimit || ly < kMinificationLimit) {
        int w = std::max(1, int(std::lround(src.width() * std::min(1.0, lx))));
        int h = std::max(1, int(std::lround(src.height() * std::min(1.0, ly))));
        shrunk = Resampler::resize(src, w, h);
        map = AffineTransform::scale(double(src.width()) / w, double(src.height()) / h).concat(m);
    }
    const Bitmap& sampled = shrunk.isEmpty() ? src : shrunk;
    AffineTransform inv = map.inverted();
    SourceRow rows = [&](int y, int x0, int n, uint8_t* scratch) {
        double py = y + 0.5;
        for (int i = 0; i < n; ++i) {
            // Samples are taken at pixel centres, so device column 7 goes back through the inverse
            // map as 7.5.
            double px = x0 + i + 0.5;
            sampleBilinear(sampled, float(inv.a * px + inv.c * py + inv.tx),
                           float(inv.b * px + inv.d * py + inv.ty), scratch + 4 * i);
        }
        return static_cast<const uint8_t*>(scratch);
    };
    composite(region, coverage, &rows, nullptr);
}

// The result says whether the image had pixels, not whether anything became visible: an empty rect
// or a fully clipped picture still returns true.
bool Canvas::drawImage(const Image& image, const Rect& rect) {
    auto pixels = image.uprightBitmap();
    if (!pixels || pixels->isEmpty()) return false;
    if (rect.isEmpty()) return true;
    // Source pixel space -> rect in user space -> device.
    AffineTransform m =
        AffineTransform::scale(rect.width() / pixels->width(), rect.height() / pixels->height())
            .concat(AffineTransform::translation(rect.x(), rect.y()))
            .concat(state_.ctm);
    paintBitmap(*pixels, m);
    return true;
}

// The given alpha replaces the current one for this call rather than multiplying it; the save and
// restore keep both settings from leaking out.
bool Canvas::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha) {
    saveState();
    setBlendMode(mode);
    setAlpha(alpha);
    bool drawn = drawImage(image, rect);
    restoreState();
    return drawn;
}

// Only the size, scale and transform carry over. Clip, alpha and blend mode start at their
// defaults, so they take effect once, when drawCanvas puts the result back.
Canvas Canvas::makeOffscreen() const {
    Canvas c(size_, scale_);
    c.state_.ctm = state_.ctm;
    return c;
}

// Copies pixel for pixel, ignoring the current transform but using this canvas's clip, alpha and
// blend mode. Canvases of different pixel sizes are left undrawn.
void Canvas::drawCanvas(const Canvas& other) {
    if (other.pixelWidth() != pixelWidth() || other.pixelHeight() != pixelHeight()) return;
    paintBitmap(other.bitmap_, AffineTransform::identity());
}

void Canvas::fillQuad(const AffineTransform& unitToDevice, Color color) {
    QuadCoverage quad(unitToDevice);
    if (quad.isEmpty()) return;
    auto pixel = color.premultipliedPixel();
    composite(
        quad.deviceBounds(),
        [&](int y, int x0, int n, uint8_t* out) { return Span(quad.row(y, x0, n, out)); }, nullptr,
        pixel.data());
}

void Canvas::fillRect(const Rect& rect) {
    if (rect.isEmpty()) return;
    fillQuad(unitToRect(rect).concat(state_.ctm), state_.fill);
}

void Canvas::fillRect(const Rect& rect, Color color) {
    Color saved = state_.fill;
    state_.fill = color;
    fillRect(rect);
    state_.fill = saved;
}

// The line is centred on the edge: width 2 on a 10 by 10 rect gives an outer square of 12 and a
// hole of 8. When the line is wide enough to close the hole, the outer rectangle is filled whole.
void Canvas::strokeRect(const Rect& rect) {
    double hw = state_.lineWidth / 2;
    if (hw <= 0) return;
    QuadCoverage outer(unitToRect(rect.insetBy(-hw, -hw)).concat(state_.ctm));
    Rect innerRect = rect.insetBy(hw, hw);
    if (innerRect.isEmpty())
        return fillQuad(unitToRect(rect.insetBy(-hw, -hw)).concat(state_.ctm), state_.stroke);
    QuadCoverage inner(unitToRect(innerRect).concat(state_.ctm));
    auto pixel = state_.stroke.premultipliedPixel();
    // The frame is the outer rectangle less the inner one, so corners are covered once.
    CoverageRow frame = [&](int y, int x0, int n, uint8_t* out) {
        auto o = outer.row(y, x0, n, out);
        if (o == QuadCoverage::Span::None) return Span::None;
        // The subtraction below reads out, which a Full row may have left unwritten.
        if (o == QuadCoverage::Span::Full) std::fill(out, out + n, uint8_t(255));
        std::vector<uint8_t> in(static_cast<size_t>(n));
        auto i = inner.row(y, x0, n, in.data());
        if (i == QuadCoverage::Span::None) return Span(o);
        if (i == QuadCoverage::Span::Full) return Span::None;
        // Where the outer shape covers 255 and the hole 100, the frame keeps 155. The floor at 0
        // stops a negative difference from wrapping round to a high coverage.
        for (int k = 0; k < n; ++k)
            out[k] = uint8_t(std::max(0, int(out[k]) - int(in[k])));
        return Span::Partial;
    };
    composite(outer.deviceBounds(), frame, nullptr, pixel.data());
}

// Builds the line as a quad whose first axis runs along it and whose second crosses it with length
// w, starting half a width to the side. From (0, 0) to (10, 0) with width 2 it spans y from -1 to
// 1, and the ends stop flush at the two points. A zero length has no direction and would divide by
// zero.
void Canvas::strokeLine(Point from, Point to) {
    double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy), w = state_.lineWidth;
    if (len == 0 || w <= 0) return;
    double nx = -dy / len * w, ny = dx / len * w;
    AffineTransform unit{dx, dy, nx, ny, from.x - nx / 2, from.y - ny / 2};
    fillQuad(unit.concat(state_.ctm), state_.stroke);
}

// The mask must match the canvas in pixel size, since composite indexes it by device position.
// Pixels outside deviceBounds are cut off whatever the mask says there.
void Canvas::intersectClip(const CoverageMask& mask, const Rect& deviceBounds) {
    auto merged = std::make_shared<CoverageMask>(mask);
    if (state_.clip) merged->intersect(*state_.clip);
    state_.clip = std::move(merged);
    state_.clipBounds = state_.clipBounds.intersection(deviceBounds.integral());
}

void Canvas::clipToRect(const Rect& rect) {
    AffineTransform m = unitToRect(rect).concat(state_.ctm);
    Rect device = m.apply(Rect(0, 0, 1, 1));
    if (m.b == 0 && m.c == 0 && isWhole(device.minX()) && isWhole(device.minY()) &&
        isWhole(device.maxX()) && isWhole(device.maxY())) {
        // Pixel-aligned: the bounds say it all.
        state_.clipBounds = state_.clipBounds.intersection(device.integral());
        return;
    }
    QuadCoverage quad(m);
    CoverageMask mask(pixelWidth(), pixelHeight());
    Rect b = quad.deviceBounds().intersection(heldRows(bitmap_));
    for (int y = int(b.minY()); y < int(b.maxY()); ++y) {
        uint8_t* out = mask.row(y) + int(b.minX());
        if (quad.row(y, int(b.minX()), int(b.width()), out) == QuadCoverage::Span::Full)
            std::fill(out, out + int(b.width()), uint8_t(255));
    }
    intersectClip(mask, quad.deviceBounds());
}

// The scratch canvas shares the transform and pixel grid, so its alpha at a pixel is the clip
// coverage for that same pixel. The mask image's colours play no part.
void Canvas::clipToMask(const Image& maskImage, const Rect& rect) {
    // Draw the mask as a picture into a scratch canvas of the same pixels and keep its alpha.
    Canvas scratch(pixelWidth(), pixelHeight());
    scratch.state_.ctm = state_.ctm;
    scratch.drawImage(maskImage, rect);
    CoverageMask mask(pixelWidth(), pixelHeight());
    for (int y = 0; y < pixelHeight(); ++y) {
        const uint8_t* p = scratch.bitmap_.row(y);
        uint8_t* out = mask.row(y);
        for (int x = 0; x < pixelWidth(); ++x)
            out[x] = p[4 * x + 3];
    }
    intersectClip(mask, unitToRect(rect).concat(state_.ctm).apply(Rect(0, 0, 1, 1)));
}

} // namespace duet
