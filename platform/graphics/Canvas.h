#pragma once

#include "platform/base/Geometry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/CoverageMask.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace duet {

// A bitmap drawing context: the phone's image renderer and bitmap context in one.
//
// User space is in points with the origin at the top left and y down; the current
// transform (CTM) maps it to device pixels and starts as a scale by the canvas scale.
// Pixels are premultiplied RGBA8. Every draw uses the graphics state's blend mode, alpha
// (which multiplies the source) and clip.
class Canvas {
public:
    // The pixel size of a canvas of `points` at `scale`: each side rounded up, forgiving the
    // rounding dust of sizes worked out in points.
    static Size pixelSizeFor(Size points, double scale);

    // An image canvas of the given size in points at scale pixels per point. A canvas that
    // is not opaque starts transparent; an opaque one starts black. Beyond the pixel limit
    // (checkPixelLimit) the canvas has no pixels and makes no image.
    Canvas(Size points, double scale = 1.0, bool opaque = false);
    // A canvas that starts with these pixels (converted to premultiplied RGBA), at the given
    // scale; the pixels are taken over, not copied. Over a band (Bitmap::band) the canvas is
    // the whole picture's, device coordinates and all, but draws on the band's rows alone.
    Canvas(Bitmap pixels, double scale);
    // A bitmap context of width x height pixels, one pixel per point.
    Canvas(int width, int height, ColorSpace space = ColorSpace::DeviceRGB);

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const { return bitmap_.width(); }
    int pixelHeight() const { return bitmap_.height(); }
    const Bitmap& bitmap() const { return bitmap_; }
    Bitmap& bitmap() { return bitmap_; }
    // The pixels so far as a picture with the canvas scale.
    ImagePtr makeImage() const;

    // What a canvas of `points` at `scale` (not opaque) gives when it is filled with
    // `background` and the picture is drawn over the whole of it: makeImage's picture
    // (nullptr when the canvas has no pixels). Where the picture's pixels
    // land one to one on the canvas's and none of the background shows (it is clear, or the
    // picture is opaque), the canvas would only copy them, so they are shared instead: no
    // second picture-sized block of memory and no pass over it.
    static ImagePtr drawnOver(const Image& image, Size points, double scale, Color background);

    void saveState();
    void restoreState();
    void setBlendMode(BlendMode mode) { state_.mode = mode; }
    BlendMode blendMode() const { return state_.mode; }
    void setAlpha(double alpha);
    double alpha() const { return state_.alpha; }
    void setFillColor(Color c) { state_.fill = c; }
    void setStrokeColor(Color c) { state_.stroke = c; }
    void setLineWidth(double w) { state_.lineWidth = w; }

    // Applies t to user space before the current transform (as the phone's concatenate does).
    void concatCTM(const AffineTransform& t) { state_.ctm = t.concat(state_.ctm); }
    void translateBy(double x, double y) { concatCTM(AffineTransform::translation(x, y)); }
    void scaleBy(double sx, double sy) { concatCTM(AffineTransform::scale(sx, sy)); }
    void rotateBy(double radians) { concatCTM(AffineTransform::rotation(radians)); }
    const AffineTransform& ctm() const { return state_.ctm; }

    void clipToRect(const Rect& rect);
    // Clips to the mask picture's alpha stretched over rect; nothing outside rect is drawn.
    void clipToMask(const Image& mask, const Rect& rect);

    // Draws the picture, turned upright, stretched over rect. False when it has no pixels.
    bool drawImage(const Image& image, const Rect& rect);
    // The same with a blend mode and alpha for this draw only.
    bool drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
    void fillRect(const Rect& rect);
    void fillRect(const Rect& rect, Color color);
    // Strokes centred on the rectangle's edges, mitred corners.
    void strokeRect(const Rect& rect);
    // A straight line with butt ends.
    void strokeLine(Point from, Point to);
    // A transparent canvas of the same size, scale and transform, without the clip: where a
    // group is drawn before it is composited with drawCanvas.
    Canvas makeOffscreen() const;
    // Composites another canvas of the same pixel size onto this one, pixel for pixel, with
    // this canvas's blend mode, alpha and clip (a group drawn with opacity).
    void drawCanvas(const Canvas& other);

private:
    struct State {
        AffineTransform ctm;
        BlendMode mode = BlendMode::Normal;
        double alpha = 1.0;
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1.0;
        std::shared_ptr<const CoverageMask> clip; // none: everything inside clipBounds
        Rect clipBounds;                          // whole device pixels
    };

    enum class Span { None, Partial, Full };
    // Writes coverage for device pixels [x0, x0 + n) of row y.
    using CoverageRow = std::function<Span(int y, int x0, int n, uint8_t* out)>;
    // Gives the source pixels for device pixels [x0, x0 + n) of row y (may use scratch).
    using SourceRow = std::function<const uint8_t*(int y, int x0, int n, uint8_t* scratch)>;

    void composite(const Rect& deviceBounds, const CoverageRow& coverage, const SourceRow* source,
                   const uint8_t* solid);
    void paintBitmap(const Bitmap& pixels, const AffineTransform& sourceToDevice);
    void fillQuad(const AffineTransform& unitToDevice, Color color);
    void intersectClip(const CoverageMask& mask, const Rect& deviceBounds);

    Size size_;
    double scale_;
    Bitmap bitmap_;
    State state_;
    std::vector<State> stack_;
};

} // namespace duet
