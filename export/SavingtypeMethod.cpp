#include "export/SavingtypeMethod.h"

#include <algorithm>

namespace duet {

const std::array<std::string_view, kSavingtypeMethodCount> formatTitles = {
    "JPG", "PNG", "PDF Standard", "PDF Print", "SVG", "MP4 Video", "TIFF"};

// Only the TIFF text ends with a full stop; the chooser shows them as they are.
const std::array<std::string_view, kSavingtypeMethodCount> formatInfoTexts = {
    "Best for sharing",
    "Best for complex images, illustrations",
    "Best for document (and emailing)",
    "Best for printing",
    "Best for web design and animations",
    "High quality video",
    "Store raster graphics information.",
};

// The TIFF row shows the icon named "ic_gif": there is no TIFF icon of its own.
const std::array<std::string_view, kSavingtypeMethodCount> formatIconNames = {
    "ic_jpg", "ic_png", "ic_pdf", "ic_pdfprint", "ic_svg", "ic_mp4", "ic_gif"};

int indexOf(SavingtypeMethod method) {
    return static_cast<int>(method);
}

SavingtypeMethod savingMethodAt(int index) {
    return static_cast<SavingtypeMethod>(std::clamp(index, 0, kSavingtypeMethodCount - 1));
}

} // namespace duet
