/*
 * Translates blend modes to and from their command-line names and stored numbers. The three
 * lookups scan one table in order and return the first match, so a mode missing from the table has
 * neither a name nor a number that converts back.
 */
#include "platform/graphics/BlendMode.h"

namespace duet {

namespace {

struct Entry {
    BlendMode mode;
    std::string_view name;
};

constexpr Entry kNames[] = {
    {BlendMode::Normal, "normal"},
    {BlendMode::Multiply, "multiply"},
    {BlendMode::Screen, "screen"},
    {BlendMode::Overlay, "overlay"},
    {BlendMode::Darken, "darken"},
    {BlendMode::Lighten, "lighten"},
    {BlendMode::ColorDodge, "color-dodge"},
    {BlendMode::ColorBurn, "color-burn"},
    {BlendMode::SoftLight, "soft-light"},
    {BlendMode::HardLight, "hard-light"},
    {BlendMode::Difference, "difference"},
    {BlendMode::Exclusion, "exclusion"},
    {BlendMode::Hue, "hue"},
    {BlendMode::Saturation, "saturation"},
    {BlendMode::Color, "color"},
    {BlendMode::Luminosity, "luminosity"},
    {BlendMode::SourceIn, "source-in"},
    {BlendMode::PlusDarker, "plus-darker"},
    {BlendMode::PlusLighter, "plus-lighter"},
};

} // namespace

bool isNonSeparable(BlendMode mode) {
    return mode == BlendMode::Hue || mode == BlendMode::Saturation || mode == BlendMode::Color ||
           mode == BlendMode::Luminosity;
}

std::string_view blendModeName(BlendMode mode) {
    for (const auto& e : kNames)
        if (e.mode == mode) return e.name;
    // This fallback does not convert back: blendModeFromName("unknown") gives nullopt.
    return "unknown";
}

std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (const auto& e : kNames)
        if (e.name == name) return e.mode;
    return std::nullopt;
}

// Checks a stored number before it becomes a BlendMode. The numbering has gaps, so 18 gives
// SourceIn while 16 and 17 give nullopt.
std::optional<BlendMode> blendModeFromValue(int32_t value) {
    for (const auto& e : kNames)
        if (int32_t(e.mode) == value) return e.mode;
    return std::nullopt;
}

} // namespace duet
