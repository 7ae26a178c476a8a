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
    if (size == image->size()) {
        ImagePtr flattened = Canvas::drawnOver(*image, size, displayScale, colour);
        return flattened ? flattened : image;
    }
    Canvas canvas(size, displayScale, false);
    canvas.fillRect(Rect(0, 0, size.width, size.height), colour);
    Size own = image->size();
    canvas.drawImage(*image, Rect((size.width - own.width) / 2, (size.height - own.height) / 2,
                                  own.width, own.height));
    ImagePtr result = canvas.makeImage();
    return result ? result : image;
}

ImagePtr PNGFunctionClass::transparentPNGImage(const ImagePtr& image, double displayScale) const {
    if (!image || !canvasPossible(image->size())) return image;
    ImagePtr redrawn = Canvas::drawnOver(*image, image->size(), displayScale, Color::clear());
    if (!redrawn) return image;
    auto png = encodePNG(*redrawn->bitmap());
    if (!png) return image;
    auto decoded = decodeImage(*png);
    if (!decoded) return nullptr;
    return Image::make(std::move(decoded->bitmap), 1.0, decoded->orientation);
}

} // namespace duet
