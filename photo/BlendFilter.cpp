#include "photo/BlendFilter.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/DeviceProfile.h"

#include <cmath>

namespace duet {

// Name and mode share an index. Both lists need exactly count entries, since blendImage checks the
// row against count and not against the list.
BlendFilter::BlendFilter()
    : blendName{"ORIGINAL", "MULTIPLY",   "SCREEN",    "OVERLAY",   "DARKEN",    "LIGHTEN",
                "HUE",      "COLORBURN",  "SOFTLIGHT", "HARDLIGHT", "EXCLUSIVE", "SATURATION",
                "COLOR",    "LUMINOSITY", "DODGE",     "LIGHTER",   "DARKER",    "SOURCEIN"},
      blendMethod{BlendMode::Normal,      BlendMode::Multiply,   BlendMode::Screen,
                  BlendMode::Overlay,     BlendMode::Darken,     BlendMode::Lighten,
                  BlendMode::Hue,         BlendMode::ColorBurn,  BlendMode::SoftLight,
                  BlendMode::HardLight,   BlendMode::Exclusion,  BlendMode::Saturation,
                  BlendMode::Color,       BlendMode::Luminosity, BlendMode::ColorDodge,
                  BlendMode::PlusLighter, BlendMode::PlusDarker, BlendMode::SourceIn} {}

// Keyed by position: 4, 5, 12 and 13 are DARKEN, LIGHTEN, COLOR and LUMINOSITY, so reordering the
// lists has to change these cases.
std::optional<Color> BlendFilter::tintColor(int index) {
    switch (index) {
    case 4:
        return Color{209 / 255.0, 96 / 255.0, 20 / 255.0, 1.0};
    case 5:
        return Color{277 / 255.0, 150 / 255.0, 149 / 255.0, 1.0};
    case 12:
        return Color{84 / 255.0, 13 / 255.0, 110 / 255.0, 0.6};
    case 13:
        return Color{251 / 255.0, 251 / 255.0, 242 / 255.0, 1.0};
    default:
        return std::nullopt;
    }
}

ImagePtr BlendFilter::blendImage(const ImagePtr& base, const ImagePtr& top, int index, double alpha,
                                 double scale) const {
    if (!base || !top || index < 0 || index >= count) return nullptr;
    Size size = base->size();
    if (size.isEmpty()) return nullptr;
    Canvas canvas(size, scale);
    if (!drawBlend(canvas, *base, *top, index, alpha, Rect(0, 0, size.width, size.height)))
        return nullptr;
    return canvas.makeImage();
}

bool BlendFilter::drawBlend(Canvas& canvas, const Image& base, const Image& top, int index,
                            double alpha, const Rect& rect) const {
    if (index < 0 || index >= count) return false;
    if (auto tint = tintColor(index)) {
        auto tinted = tintImage(*tint, base);
        if (!tinted) return false;
        canvas.drawImage(*tinted, rect);
    } else if (!canvas.drawImage(base, rect)) {
        return false;
    }
    // A top picture that cannot be drawn would leave the base (or a bare tint) looking like
    // a finished blend.
    return canvas.drawImage(top, rect, blendMethod[size_t(index)], alpha);
}

ImagePtr BlendFilter::blendImage(const ImagePtr& base, const ImagePtr& top, int index,
                                 double alpha) const {
    return blendImage(base, top, index, alpha, DeviceProfile::current().scale);
}

ImagePtr BlendFilter::tintImage(Color color, const Image& picture) {
    // Rounded down to whole points, so a picture 100.6 by 0.8 becomes 100 by 0 and yields null.
    int w = int(std::floor(picture.size().width)), h = int(std::floor(picture.size().height));
    // Without pixels there is no mask to shape the tint by.
    if (w <= 0 || h <= 0 || !picture.bitmap()) return nullptr;
    Canvas bitmap(w, h, ColorSpace::DeviceRGB);
    // The clip has to come before the fill, or the colour would cover the whole rectangle instead
    // of the picture's shape.
    bitmap.clipToMask(picture, Rect(0, 0, w, h));
    bitmap.fillRect(Rect(0, 0, w, h), color);
    return bitmap.makeImage();
}

} // namespace duet
