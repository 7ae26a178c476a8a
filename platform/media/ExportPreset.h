#pragma once

#include "platform/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace duet {

enum class ExportPreset { HighestQuality, MediumQuality, LowQuality };

// What a preset means for the encoders. Every preset uses x264's "medium" speed, so the
// presets differ in size and rate factor only:
//   highest: the render size, CRF 18, AAC 192 kb/s;
//   medium:  fits in 1280 x 720 (either way round), CRF 23, AAC 128 kb/s;
//   low:     fits in 640 x 360 (either way round), CRF 28, AAC 64 kb/s.
// Frames are never scaled up.
struct ExportPresetSettings {
    int maxLongSide = 0, maxShortSide = 0; // 0: keep the render size
    std::string x264Preset = "medium";
    int crf = 18;
    int audioBitRate = 192000;

    // The encoded size for a render size: scaled down to fit, rounded to even numbers.
    Size outputSize(Size renderSize) const;
};

ExportPresetSettings settingsForPreset(ExportPreset preset);
// "HighestQuality", "MediumQuality", "LowQuality".
std::string_view presetName(ExportPreset preset);
std::optional<ExportPreset> presetFromName(std::string_view name);

} // namespace duet
