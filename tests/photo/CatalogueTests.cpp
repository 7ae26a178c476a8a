#include "photo/Adjust.h"
#include "photo/BlendFilter.h"
#include "photo/Filter.h"
#include "photo/ToolNames.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// Names shown in capitals are heard as words; mixed-case names as they stand.
TEST(ToolNamesTest, CapitalsAreHeardAsWords) {
    const std::pair<const char*, const char*> cases[] = {{"MULTIPLY", "Multiply"},
                                                         {"SOFTLIGHT", "Softlight"},
                                                         {"SOFT LIGHT", "Soft Light"},
                                                         {"Brightness", "Brightness"},
                                                         {"hue", "hue"},
                                                         {"", ""},
                                                         {"1980", "1980"}};
    for (const auto& [shown, heard] : cases)
        EXPECT_EQ(ToolNames::spoken(shown), heard) << shown;
}

TEST(BlendFilterCatalogue, RowsMapToTheirModes) {
    BlendFilter b;
    // ASSERT, because the loop below indexes both arrays and must not run if they are shorter.
    ASSERT_EQ(b.blendName.size(), 18u);
    ASSERT_EQ(b.blendMethod.size(), 18u);
    struct Row {
        int index;
        const char* name;
        int32_t mode;
    };
    // The mode numbers don't follow the row order: rows 15 and 16 map to 27 and 26, and row 17 to
    // 18.
    for (auto r : {Row{0, "ORIGINAL", 0}, Row{6, "HUE", 12}, Row{10, "EXCLUSIVE", 11},
                   Row{14, "DODGE", 6}, Row{15, "LIGHTER", 27}, Row{16, "DARKER", 26},
                   Row{17, "SOURCEIN", 18}, Row{7, "COLORBURN", 7}}) {
        EXPECT_EQ(b.blendName[r.index], r.name);
        EXPECT_EQ(int32_t(b.blendMethod[r.index]), r.mode) << r.name;
    }
}

TEST(BlendFilterCatalogue, TintsBelongToFourRows) {
    for (int i = 0; i < BlendFilter::count; ++i)
        EXPECT_EQ(BlendFilter::tintColor(i).has_value(), i == 4 || i == 5 || i == 12 || i == 13)
            << i;
    // A red above 1.0 is part of the table; clamping it here would change the tint.
    EXPECT_GT(BlendFilter::tintColor(5)->red, 1.0);
    EXPECT_DOUBLE_EQ(BlendFilter::tintColor(12)->alpha, 0.6);
}

TEST(FilterCatalogue, NamesLineUp) {
    Filter f;
    ASSERT_EQ(f.FilterMethod.size(), 16u);
    ASSERT_EQ(f.filterName.size(), 16u);
    EXPECT_EQ(f.FilterMethod[0], "ORIGINAL");
    EXPECT_EQ(f.FilterMethod[14], "CICMYKHalftone");
    EXPECT_EQ(f.filterName[15], "CRYSTALIZE");
    EXPECT_EQ(f.FilterMethod[12], "CILinearToSRGBToneCurve");
}

TEST(AdjustCatalogue, IconsOfTheVignetteDifferByOneLetter) {
    Adjust a;
    ASSERT_EQ(a.AdjustArray.size(), 8u);
    ASSERT_EQ(a.adjustNotselectedArray.size(), 8u);
    ASSERT_EQ(a.adjustSelectedArray.size(), 8u);
    EXPECT_EQ(a.adjustNotselectedArray[7], "ic_vignett");
    EXPECT_EQ(a.adjustSelectedArray[7], "ic_vignette");
    // Names are compared letter for letter as the table holds them, so a change of spelling fails
    // here.
    EXPECT_EQ(a.AdjustArray[4], "Shaprness");
    // Rows 0 to 6 form the selected icon's name by adding a 1. Row 7 has its own pair of names and
    // is checked apart.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a.adjustSelectedArray[i], a.adjustNotselectedArray[i] + "1");
}

} // namespace
} // namespace duet
