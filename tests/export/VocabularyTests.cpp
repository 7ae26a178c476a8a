#include "export/ColorFromHex.h"
#include "export/SavingtypeMethod.h"
#include "export/SheetLabels.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(SavingtypeMethod, RowsInTheirFixedOrder) {
    // Titles, info texts and icon names share one index, so a format moved in one table must move
    // in all of them. The loop below checks that index and format convert both ways for 0 to 6.
    EXPECT_EQ(formatTitles.size(), 7u);
    EXPECT_EQ(formatTitles[indexOf(SavingtypeMethod::PDFPrint)], "PDF Print");
    EXPECT_EQ(formatInfoTexts[indexOf(SavingtypeMethod::TIFF)],
              "Store raster graphics information.");
    EXPECT_EQ(formatIconNames[indexOf(SavingtypeMethod::TIFF)], "ic_gif");
    EXPECT_EQ(formatTitles[indexOf(SavingtypeMethod::MP4Video)], "MP4 Video");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(indexOf(savingMethodAt(i)), i);
    EXPECT_EQ(savingMethodAt(8), SavingtypeMethod::TIFF); // the chooser's "no row"
}

TEST(ColorFromHex, Forms) {
    // Each pair of hex digits becomes a channel by division by 255: 0x94 is 148. Short input fills
    // the low end first, so "12" alone lands in blue.
    struct Case {
        const char* text;
        double red, green, blue;
    } cases[] = {
        {"949494", 148 / 255.0, 148 / 255.0, 148 / 255.0},
        {"#949494", 148 / 255.0, 148 / 255.0, 148 / 255.0},
        {"ff8000", 1.0, 128 / 255.0, 0.0},
        {"12zz", 0.0, 0.0, 0x12 / 255.0}, // leading digits only
        {"zz12", 0.0, 0.0, 0.0},          // nothing readable: black
        {"", 0.0, 0.0, 0.0},
        {"#", 0.0, 0.0, 0.0},
        {"1ff8000", 1.0, 128 / 255.0, 0.0}, // bits above blue, green and red are dropped
    };
    for (const auto& c : cases) {
        Color colour = colorFromHex(c.text, 0.25);
        EXPECT_DOUBLE_EQ(colour.red, c.red) << c.text;
        EXPECT_DOUBLE_EQ(colour.green, c.green) << c.text;
        EXPECT_DOUBLE_EQ(colour.blue, c.blue) << c.text;
        EXPECT_DOUBLE_EQ(colour.alpha, 0.25) << c.text;
    }
}

TEST(SheetLabels, QualityValueAndFileSize) {
    // The value is the quality times ten with the fraction dropped: 0.55 gives 5 and 0.29 gives 2.
    // The float 0.7f lies slightly below 0.7, so the same sum in double precision would give 6
    // instead of 7. A value of 0 counts as Large, not Small.
    struct Case {
        float q;
        const char* value;
        const char* size;
    } cases[] = {
        {0.1f, "1", "File size: Small"},   {0.3f, "3", "File size: Medium"},
        {0.7f, "7", "File size: Large"},   {0.05f, "0", "File size: Large"},
        {0.55f, "5", "File size: Medium"}, {1.0f, "10", "File size: Large"},
        {0.29f, "2", "File size: Small"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qualityValueLabel(c.q), c.value) << c.q;
        EXPECT_EQ(fileSizeLabel(c.q), c.size) << c.q;
    }
}

TEST(SheetLabels, SizeTexts) {
    EXPECT_EQ(pixelSizeLabel(4000, 3000), "4000 x 3000 px");
    EXPECT_EQ(pixelSizeLabel(1, 0), "1 x 0 px");
    EXPECT_EQ(sizeValueLabel(0.5f), "0.5");
    EXPECT_EQ(shortestDecimalText(390), "390.0");
    EXPECT_EQ(shortestDecimalText(1.0 / 3), "0.3333333333333333");
}

} // namespace
} // namespace duet
