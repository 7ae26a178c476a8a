#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

// A minimal SVG document showing the picture as an embedded PNG: width, height and view box
// are W x H points; the PNG keeps the picture's full pixel resolution. Empty text when the
// picture has no PNG data.
std::string svgText(const Image& image, double width, double height);

// Writes SVG documents. Stateless.
class SVGFunction {
public:
    static SVGFunction& shared();

    // Writes the text to documents/"UntitledSVG.svg" atomically. Console: "SVG file saved to: "
    // and the location, or "Failed to save SVG file: " and the reason (then no location).
    std::optional<std::filesystem::path> writeSVG(const std::string& text) const;
};

} // namespace duet
