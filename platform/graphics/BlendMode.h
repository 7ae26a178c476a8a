#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace duet {

// The blend modes a canvas draws with. Values are the phone graphics library's own
// numbering, which the tool catalogues store.
enum class BlendMode : int32_t {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    SourceIn = 18,
    PlusDarker = 26,
    PlusLighter = 27,
};

// Every mode above, in numeric order.
inline constexpr BlendMode kAllBlendModes[] = {
    BlendMode::Normal,    BlendMode::Multiply,   BlendMode::Screen,      BlendMode::Overlay,
    BlendMode::Darken,    BlendMode::Lighten,    BlendMode::ColorDodge,  BlendMode::ColorBurn,
    BlendMode::SoftLight, BlendMode::HardLight,  BlendMode::Difference,  BlendMode::Exclusion,
    BlendMode::Hue,       BlendMode::Saturation, BlendMode::Color,       BlendMode::Luminosity,
    BlendMode::SourceIn,  BlendMode::PlusDarker, BlendMode::PlusLighter,
};

// Hue, saturation, color and luminosity mix the three channels; the rest work per channel.
bool isNonSeparable(BlendMode mode);

// Command-line names: "normal", "multiply", "color-dodge", "plus-lighter", "source-in", ...
std::string_view blendModeName(BlendMode mode);
std::optional<BlendMode> blendModeFromName(std::string_view name);
std::optional<BlendMode> blendModeFromValue(int32_t value);

} // namespace duet
