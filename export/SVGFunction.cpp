/*
 * Builds an SVG text around a Base64 PNG and, as a separate step, writes such a text to disk and
 * logs the outcome.
 */
#include "export/SVGFunction.h"

#include "export/SheetLabels.h"
#include "platform/base/Base64.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

namespace duet {

std::string svgText(const Image& image, double width, double height) {
    auto pixels = image.uprightBitmap();
    if (!pixels || pixels->isEmpty()) return {};
    auto png = encodePNG(*pixels);
    if (!png) return {};
    // These texts ignore the locale, so a decimal comma cannot get into the attributes.
    const std::string W = shortestDecimalText(width), H = shortestDecimalText(height);
    std::string text;
    // Base64 turns 3 bytes into 4 characters: 3000 PNG bytes need 4000, and the 256 leaves room
    // for the markup.
    text.reserve(png->size() * 4 / 3 + 256);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
            "\" viewBox=\"0 0 " + W + " " + H + "\">\n    ";
    // The data URI keeps the SVG self-contained. Base64 has no quotes or angle brackets, so the
    // attribute needs no escaping.
    text += "<image href=\"data:image/png;base64,";
    text += base64Encode(*png);
    text += "\" width=\"" + W + "\" height=\"" + H + "\" />\n</svg>";
    return text;
}

SVGFunction& SVGFunction::shared() {
    static SVGFunction instance;
    return instance;
}

std::optional<std::filesystem::path> SVGFunction::writeSVG(const std::string& text) const {
    std::filesystem::path target = Files::documents() / "UntitledSVG.svg";
    if (auto written = writeFileAtomically(target, text); !written) {
        console().line("Failed to save SVG file: " + written.error().description);
        return std::nullopt;
    }
    console().line("SVG file saved to: " + target.string());
    return target;
}

} // namespace duet
