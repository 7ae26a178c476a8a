#include "tools/CropRatio.h"

#include <array>

namespace duet {
namespace {

// "Ic_3by4" keeps its capital: it is the resource's name.
constexpr std::array<const char*, CropRatio::count> kIcons = {
    "ic_original", "ic_1by1", "Ic_3by4", "ic_4by3", "ic_2by3", "ic_16by9", "ic_4by5"};

} // namespace

std::string CropRatio::iconName(int row, bool pressed) {
    if (row < 0 || row >= count) return {};
    return std::string(kIcons[size_t(row)]) + (pressed ? "_press" : "");
}

std::string CropRatio::spokenName(int row) {
    if (row < 0 || row >= count) return {};
    const std::string icon = kIcons[size_t(row)];
    const auto by = icon.find("by");
    const auto digits = icon.find_first_of("0123456789");
    if (by == std::string::npos || digits == std::string::npos) return "Original";
    const std::string across = icon.substr(digits, by - digits);
    const std::string down = icon.substr(by + 2);
    const int a = std::stoi(across), b = std::stoi(down);
    const char* shape = a == b ? "Square" : (a < b ? "Portrait" : "Landscape");
    return std::string(shape) + ", " + across + " to " + down;
}

std::optional<CropBoxSize> CropRatio::boxSize(int row, const CropBoxWidths& w) {
    switch (row) {
    case 0:
        return CropBoxSize{w.scrollViewWidth, w.scrollViewWidth, true};
    case 1:
        return CropBoxSize{w.loadedWidth, w.loadedWidth, true};
    case 2:
        return CropBoxSize{w.currentWidth, w.currentWidth * 4 / 3, true};
    case 3:
        return CropBoxSize{w.currentWidth, w.currentWidth * 3 / 4, true};
    case 4:
        return CropBoxSize{w.loadedWidth - 60, (w.loadedWidth - 60) * 3 / 2, true};
    case 5:
        // A remembered width of 320 gives 320 by 180.
        return CropBoxSize{w.rememberedWidth, w.rememberedWidth * 9 / 16, false};
    case 6:
        return CropBoxSize{w.rememberedWidth, w.rememberedWidth * 5 / 4, false};
    default:
        return std::nullopt;
    }
}

int CropRatio::rowOrFirst(long long stored) {
    // The range test runs before the narrowing, so a huge stored value cannot wrap into a valid
    // row.
    return stored >= 0 && stored < count ? int(stored) : 0;
}

} // namespace duet
