#include "resources/generator/IconRenderer.h"

#include <gtest/gtest.h>
#include <string>

namespace duet::resgen {
namespace {

struct IconCase {
    std::string name;
    Bitmap (IconRenderer::*draw)() const;
};

class IconTest : public testing::TestWithParam<IconCase> {
protected:
    Bitmap icon(int size = 96) const { return (IconRenderer(size).*GetParam().draw)(); }
};

TEST_P(IconTest, IsAPremultipliedGlyphOnATransparentGround) {
    Bitmap bitmap = icon();
    ASSERT_EQ(bitmap.width(), 96);
    ASSERT_EQ(bitmap.height(), 96);
    ASSERT_EQ(bitmap.format(), PixelFormat::RGBA8Premultiplied);
    int solid = 0, partial = 0;
    for (int y = 0; y < 96; ++y) {
        const uint8_t* p = bitmap.row(y);
        for (int x = 0; x < 96; ++x, p += 4) {
            ASSERT_LE(p[0], p[3]) << x << "," << y;
            ASSERT_LE(p[1], p[3]) << x << "," << y;
            ASSERT_LE(p[2], p[3]) << x << "," << y;
            solid += p[3] == 255;
            partial += p[3] > 0 && p[3] < 255;
        }
    }
    // Clear margins all round, a real glyph, and antialiased edges rather than hard steps.
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(bitmap.row(0)[4 * i + 3], 0);
        EXPECT_EQ(bitmap.row(95)[4 * i + 3], 0);
        EXPECT_EQ(bitmap.row(i)[3], 0);
        EXPECT_EQ(bitmap.row(i)[4 * 95 + 3], 0);
    }
    EXPECT_GT(solid, 96 * 96 / 10);
    EXPECT_GT(partial, 150);
}

TEST_P(IconTest, ScalesToOtherSizes) {
    Bitmap small = icon(48);
    EXPECT_EQ(small.width(), 48);
    EXPECT_EQ(small.height(), 48);
    EXPECT_FALSE(small.isOpaque());
}

INSTANTIATE_TEST_SUITE_P(
    Icons, IconTest,
    testing::Values(IconCase{"Add", &IconRenderer::add},
                    IconCase{"PhotoBackground", &IconRenderer::photoBackground},
                    IconCase{"PhotoForeground", &IconRenderer::photoForeground}),
    [](const auto& info) { return info.param.name; });

TEST(IconRendererTest, AddIsWhiteAndMirrorSymmetric) {
    Bitmap bitmap = IconRenderer().add();
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const uint8_t* p = bitmap.row(y) + 4 * x;
            EXPECT_EQ(p[0], p[3]);
            EXPECT_EQ(p[3], bitmap.row(y)[4 * (95 - x) + 3]);
            EXPECT_EQ(p[3], bitmap.row(95 - y)[4 * x + 3]);
        }
}

TEST(IconRendererTest, ForegroundHighlightsTheFrontLayer) {
    // The same frame: outlined in the first slot's icon, a solid plate in the second's.
    Bitmap background = IconRenderer().photoBackground();
    Bitmap foreground = IconRenderer().photoForeground();
    auto alpha = [](const Bitmap& b, int x, int y) { return b.row(y)[4 * x + 3]; };
    EXPECT_EQ(alpha(background, 30, 40), 0);   // inside the outlined frame, above the peaks
    EXPECT_EQ(alpha(foreground, 30, 40), 255); // the plate
    EXPECT_EQ(alpha(background, 38, 60), 255); // the big peak, drawn
    EXPECT_EQ(alpha(foreground, 38, 60), 0);   // the big peak, cut out of the plate
}

} // namespace
} // namespace duet::resgen
