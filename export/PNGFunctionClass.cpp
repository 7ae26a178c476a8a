/*
 * Redraws pictures on a fresh canvas, either over a colour or over full transparency. Both
 * operations fall back to their input when they cannot draw, so callers get a usable picture in
 * those cases; only an unreadable PNG round trip gives nullptr.
 */
#include "export/PNGFunctionClass.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

namespace duet {

namespace {

bool canvasPossible(Size size) {
    return size.width > 0 && size.height > 0;
}

} // namespace

PNGFunctionClass& PNGFunctionClass::shared() {
    static PNGFunctionClass instance;
    return instance;
}

ImagePtr PNGFunctionClass::imageOnCanvas(const ImagePtr& image, Color colour, Size size,
                                         double displayScale) const {
    if (!image || !canvasPossible(size)) return image;
    Canvas canvas(size, displayScale, false);
    canvas.fillRect(Rect(0, 0, size.width, size.height), colour);
    Size own = image->size();
    // Equal margins on both sides: a picture 60 wide on a canvas 100 wide starts at 20. A picture
    // 140 wide starts at -20 and loses 20 at each side.
    canvas.drawImage(*image, Rect((size.width - own.width) / 2, (size.height - own.height) / 2,
                                  own.width, own.height));
    ImagePtr result = canvas.makeImage();
    return result ? result : image;
}

ImagePtr PNGFunctionClass::transparentPNGImage(const ImagePtr& image, double displayScale) const {
    if (!image || !canvasPossible(image->size())) return image;
    Size size = image->size();
    Canvas canvas(size, displayScale, false);
    canvas.fillRect(Rect(0, 0, size.width, size.height), Color::clear());
    canvas.drawImage(*image, Rect(0, 0, size.width, size.height));
    auto png = encodePNG(canvas.bitmap());
    if (!png) return image;
    auto decoded = decodeImage(*png);
    if (!decoded) return nullptr;
    // Scale 1.0 makes each pixel a point, so a picture 100 points wide drawn at displayScale 2
    // comes back 200 points wide.
    return Image::make(std::move(decoded->bitmap), 1.0, decoded->orientation);
}

} // namespace duet
