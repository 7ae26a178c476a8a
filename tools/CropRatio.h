#pragma once

#include <optional>
#include <string>

namespace duet {

// What a ratio rule reads: the widths the crop box had when a ratio was tapped.
struct CropBoxWidths {
    double scrollViewWidth = 0; // the photo's scroller, bounds
    double loadedWidth = 0;     // the box as the layout made it when the screen loaded
    double currentWidth = 0;    // the box's bounds at the tap, before the new size applies
    double rememberedWidth = 0; // the width the last width-setting rule left
};

// The box a rule gives. Rules that set their width from the screen (rows 0 to 4) are
// remembered for the next tap; the others only derive their height from the remembered one.
struct CropBoxSize {
    double width = 0;
    double height = 0;
    bool remembersWidth = false;
};

// The seven crop shapes of the ratio strip, by row: their icons and how each sizes the box.
// Rows 2, 3, 5 and 6 build on the box the previous tap left, so the order of taps matters;
// the row chosen last is kept under "Index" for both crop screens.
class CropRatio {
public:
    static constexpr int count = 7;
    static constexpr const char* defaultsKey = "Index";

    // The icon's resource name; the selected row shows the "_press" variant.
    static std::string iconName(int row, bool pressed);
    // What a person hears for the row, read from its icon's name: "Original",
    // "Square, 1 to 1", "Portrait, 3 to 4", "Landscape, 16 to 9". Empty outside the table.
    static std::string spokenName(int row);
    // Nothing for a row outside the table.
    static std::optional<CropBoxSize> boxSize(int row, const CropBoxWidths& widths);
    // A stored row that is missing or outside the table reads as the first row.
    static int rowOrFirst(long long stored);
};

} // namespace duet
