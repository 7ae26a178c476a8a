// The ratio table: icon names, each rule's box and how a sequence of taps builds on the
// box the previous tap left.
#include "tools/CropRatio.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(CropRatioTest, NamesTheIconsAndTheirPressedVariants) {
    const char* names[] = {"ic_original", "ic_1by1",  "Ic_3by4", "ic_4by3",
                           "ic_2by3",     "ic_16by9", "ic_4by5"};
    for (int row = 0; row < CropRatio::count; ++row) {
        EXPECT_EQ(CropRatio::iconName(row, false), names[row]);
        EXPECT_EQ(CropRatio::iconName(row, true), std::string(names[row]) + "_press");
    }
    EXPECT_EQ(CropRatio::iconName(7, false), "");
    EXPECT_EQ(CropRatio::iconName(-1, true), "");
}

// A screen reader says each row as its icon shows it.
TEST(CropRatioTest, SpeaksEachRowByTheShapeItsIconNames) {
    const char* spoken[] = {"Original",          "Square, 1 to 1",   "Portrait, 3 to 4",
                            "Landscape, 4 to 3", "Portrait, 2 to 3", "Landscape, 16 to 9",
                            "Portrait, 4 to 5"};
    for (int row = 0; row < CropRatio::count; ++row)
        EXPECT_EQ(CropRatio::spokenName(row), spoken[row]);
    EXPECT_EQ(CropRatio::spokenName(CropRatio::count), "");
}

TEST(CropRatioTest, EachRowSizesTheBoxFromItsOwnWidth) {
    // Scroller 390 wide, loaded box 300, box now 200 wide, remembered 250.
    const CropBoxWidths widths{390, 300, 200, 250};
    struct Row {
        int row;
        double width, height;
        bool remembers;
    };
    const Row table[] = {
        {0, 390, 390, true},    {1, 300, 300, true}, {2, 200, 200.0 * 4 / 3, true},
        {3, 200, 150, true},    {4, 240, 360, true}, {5, 250, 250.0 * 9 / 16, false},
        {6, 250, 312.5, false},
    };
    for (const Row& r : table) {
        auto box = CropRatio::boxSize(r.row, widths);
        ASSERT_TRUE(box) << r.row;
        EXPECT_DOUBLE_EQ(box->width, r.width) << r.row;
        EXPECT_DOUBLE_EQ(box->height, r.height) << r.row;
        EXPECT_EQ(box->remembersWidth, r.remembers) << r.row;
    }
    EXPECT_FALSE(CropRatio::boxSize(7, widths));
    EXPECT_FALSE(CropRatio::boxSize(-1, widths));
}

// Taps applied one after another the way the screen does: the box's width at a tap is
// what the previous tap left, and rows 0 to 4 remember the width they set.
TEST(CropRatioTest, TwoByThreeThenSixteenByNineKeepsTheNarrowerWidth) {
    CropBoxWidths widths{390, 300, 300, 300};
    auto tap = [&widths](int row) {
        CropBoxSize box = *CropRatio::boxSize(row, widths);
        if (box.remembersWidth) widths.rememberedWidth = box.width;
        widths.currentWidth = box.width;
        return box;
    };
    CropBoxSize twoByThree = tap(4);
    EXPECT_EQ(twoByThree.width, 240);
    EXPECT_EQ(twoByThree.height, 360);
    CropBoxSize wide = tap(5);
    EXPECT_EQ(wide.width, 240);
    EXPECT_EQ(wide.height, 135);
    // 3:4 after 16:9 takes the box as it is now, still 240 wide.
    EXPECT_EQ(tap(2).height, 320);
    // The original ratio resets to the scroller's width, and 4:5 then follows it.
    tap(0);
    EXPECT_EQ(tap(6).height, 390.0 * 5 / 4);
}

TEST(CropRatioTest, AStoredRowOutsideTheTableReadsAsTheFirst) {
    EXPECT_EQ(CropRatio::rowOrFirst(0), 0);
    EXPECT_EQ(CropRatio::rowOrFirst(6), 6);
    EXPECT_EQ(CropRatio::rowOrFirst(7), 0);
    EXPECT_EQ(CropRatio::rowOrFirst(-3), 0);
}

} // namespace
} // namespace duet
