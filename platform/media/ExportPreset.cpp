/*
 * Maps each preset to its encoder settings and name, and fits a render size into the preset's box.
 * In both switches HighestQuality breaks out to the final return, which also serves any value
 * without a case.
 */
#include "platform/media/ExportPreset.h"

#include <algorithm>
#include <cmath>

namespace duet {
namespace {

// Rounds to the nearest even number, at least 2: 405 gives 202.5, then 203, then 406.
double evenSide(double v) {
    return std::max(2.0, 2 * std::round(v / 2));
}

} // namespace

Size ExportPresetSettings::outputSize(Size render) const {
    double scale = 1;
    if (maxLongSide > 0 && !render.isEmpty()) {
        double longSide = std::max(render.width, render.height);
        double shortSide = std::min(render.width, render.height);
        // The tighter limit wins and 1.0 prevents enlarging. For 1440 x 1080 at medium the ratios
        // are 0.889 and 0.667, giving 960 x 720. Comparing long and short sides lets portrait
        // sizes use the same box.
        scale = std::min({1.0, maxLongSide / longSide, maxShortSide / shortSide});
    }
    return {evenSide(render.width * scale), evenSide(render.height * scale)};
}

ExportPresetSettings settingsForPreset(ExportPreset preset) {
    switch (preset) {
    case ExportPreset::MediumQuality:
        return {1280, 720, "medium", 23, 128000};
    case ExportPreset::LowQuality:
        return {640, 360, "medium", 28, 64000};
    case ExportPreset::HighestQuality:
        break;
    }
    return {0, 0, "medium", 18, 192000};
}

std::string_view presetName(ExportPreset preset) {
    switch (preset) {
    case ExportPreset::MediumQuality:
        return "MediumQuality";
    case ExportPreset::LowQuality:
        return "LowQuality";
    case ExportPreset::HighestQuality:
        break;
    }
    return "HighestQuality";
}

std::optional<ExportPreset> presetFromName(std::string_view name) {
    for (auto p :
         {ExportPreset::HighestQuality, ExportPreset::MediumQuality, ExportPreset::LowQuality})
        if (presetName(p) == name) return p;
    return std::nullopt;
}

} // namespace duet
