// The photo editor's icons: every name the screens ask for is drawn, and the selected
// variant differs from the plain one.
#include "resources/generator/EditorIcons.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

// Counts by alpha alone, the fourth byte of a pixel, so colour has no effect. The threshold of 128
// leaves out the fainter half of antialiased edges.
int inkedPixels(const Bitmap& b) {
    int count = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            count += b.row(y)[4 * x + 3] > 128;
    return count;
}

TEST(EditorIconsTest, EveryNameTheEditorUsesIsDrawn) {
    const auto& names = EditorIcons::names();
    // Both ic_vignett and ic_vignette are asked for, so each spelling has to be listed and drawn.
    for (const char* name :
         {"ic_replace",   "ic_replace1", "ic_blend",    "ic_blend1",     "ic_filters",
          "ic_filters1",  "ic_adjust",   "ic_adjust1",  "ic_brightness", "ic_brightness1",
          "ic_contrast1", "ic_exposure", "ic_warmth1",  "ic_sharpness",  "ic_saturation1",
          "ic_hue",       "ic_vignett",  "ic_vignette", "ic_addimage",   "ic_close"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
        Bitmap icon = EditorIcons::render(name, 48);
        EXPECT_EQ(icon.width(), 48);
        // The bounds for a 48 pixel icon are more than 115 inked pixels (2304 / 20, rounded down)
        // and fewer than 2304.
        EXPECT_GT(inkedPixels(icon), 48 * 48 / 20) << "a glyph, not an empty square";
        EXPECT_LT(inkedPixels(icon), 48 * 48) << "a glyph, not a filled square";
    }
}

TEST(EditorIconsTest, TheSelectedVariantHasTheSameShapeInAnotherColour) {
    Bitmap plain = EditorIcons::render("ic_blend"), selected = EditorIcons::render("ic_blend1");
    // Equal counts stand for equal shape, since the count ignores colour; the bitmaps must then
    // differ in their colour bytes.
    EXPECT_EQ(inkedPixels(plain), inkedPixels(selected));
    EXPECT_FALSE(plain == selected);
}

TEST(EditorIconsTest, AnUnknownNameDrawsNothing) {
    // An unknown name gives an empty bitmap rather than an exception.
    EXPECT_TRUE(EditorIcons::render("ic_nothing").isEmpty());
}

} // namespace
} // namespace duet::resgen
