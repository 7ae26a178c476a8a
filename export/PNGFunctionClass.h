#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace duet {

// Picture operations of the PNG writer, shared with the SVG writer. Stateless.
class PNGFunctionClass {
public:
    static PNGFunctionClass& shared();

    // The picture centred at its own size on a canvas of size points filled with colour, at
    // displayScale; the input picture when no canvas can be made.
    ImagePtr imageOnCanvas(const ImagePtr& image, Color colour, Size size,
                           double displayScale) const;
    // The picture redrawn on a transparent canvas at displayScale and passed through PNG
    // encoding and decoding (one point per pixel); the input when no canvas or no PNG data can
    // be made; nullptr when the PNG data cannot be decoded.
    ImagePtr transparentPNGImage(const ImagePtr& image, double displayScale) const;
};

} // namespace duet
