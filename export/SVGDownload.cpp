/*
 * Embeds the working picture, or a white-backed copy, in an SVG and returns a record once the file
 * is written.
 */
#include "export/SVGDownload.h"

#include "export/PNGFunctionClass.h"
#include "export/SVGFunction.h"

namespace duet {

std::optional<SaveModelDetails> svgDownload(const ImagePtr& working, bool trasparentChoose,
                                            double displayScale) {
    if (!working) return std::nullopt;
    Size size = working->size();
    ImagePtr P =
        trasparentChoose
            ? working
            : PNGFunctionClass::shared().imageOnCanvas(working, Color::white(), size, displayScale);
    // P cannot be null here, because imageOnCanvas falls back to its non-null input.
    auto file = SVGFunction::shared().writeSVG(svgText(*P, size.width, size.height));
    if (!file) return std::nullopt;
    return SaveModelDetails{P, file, SavingtypeMethod::SVG};
}

} // namespace duet
