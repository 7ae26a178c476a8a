/*
 * Turns a strip row into an icon name and a box size without keeping any state: the caller passes
 * in the widths and stores the new one when a rule asks for it. The icon table and the switch
 * share one row order, so a change to either must be matched in the other.
 */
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
