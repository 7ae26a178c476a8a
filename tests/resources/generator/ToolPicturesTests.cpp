// The crop ratio icons and the splash shapes: every border lies inside its mask and
// follows its edge, and the thirty masks are different shapes.
#include "resources/generator/RatioIconRenderer.h"
#include "resources/generator/SplashShapeRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace duet::resgen {
namespace {

// Pixels are four bytes with alpha last; the shape checks here read alpha alone and ignore colour.
int alphaAt(const Bitmap& b, int x, int y) {
    return b.row(y)[4 * x + 3];
}

TEST(SplashShapeTest, EveryBorderFollowsTheEdgeOfItsOwnMask) {
    // Shapes are numbered from 1 to count inclusive, not from 0, and the file names use the same
    // numbers.
    for (int n = 1; n <= SplashShapeRenderer::count; ++n) {
        SCOPED_TRACE(n);
        SplashShapeRenderer shape(n, 96);
        const Bitmap mask = shape.mask(), border = shape.border();
        int inside = 0, outsideInk = 0, edgeWithoutBorder = 0, edge = 0;
        // The outermost ring of pixels is left out because the edge test reads all four
        // neighbours, which would otherwise fall outside the bitmap.
        for (int y = 1; y < 95; ++y)
            for (int x = 1; x < 95; ++x) {
                const int m = alphaAt(mask, x, y), b = alphaAt(border, x, y);
                inside += m > 127;
                // Border ink only where the mask lets the photo through.
                outsideInk += b > 16 && m == 0;
                // Where the mask's edge runs, the border is drawn.
                if (m > 127 &&
                    std::min({alphaAt(mask, x + 1, y), alphaAt(mask, x - 1, y),
                              alphaAt(mask, x, y + 1), alphaAt(mask, x, y - 1)}) <= 127) {
                    // An edge pixel is one above half alpha with at least one direct neighbour at
                    // or below half, so edges of holes count as well as the outline.
                    ++edge;
                    edgeWithoutBorder += b < 64;
                }
            }
        // At 96 by 96 this asks for more than 768 pixels above half alpha, so an empty or nearly
        // empty mask fails.
        EXPECT_GT(inside, 96 * 96 / 12);
        EXPECT_EQ(outsideInk, 0);
        EXPECT_GT(edge, 0);
        // Allows one edge pixel in twenty to have a faint border. Integer division rounds down:
        // 210 edge pixels allow 10, and fewer than 20 allow none.
        EXPECT_LE(edgeWithoutBorder, edge / 20);
        // The middle of a solid shape shows the photo without a line across it.
        const bool hollowMiddle = alphaAt(mask, 48, 48) < 255;
        // A mask that is not fully opaque at its centre is excused, because its own edge, and so
        // its border, may run there.
        if (!hollowMiddle) {
            EXPECT_EQ(alphaAt(border, 48, 48), 0);
        }
    }
}

TEST(SplashShapeTest, TheThirtyMasksAreDifferentShapes) {
    std::vector<Bitmap> masks;
    for (int n = 1; n <= SplashShapeRenderer::count; ++n)
        masks.push_back(SplashShapeRenderer(n, 48).mask());
    // Compares each pair once. Two masks must differ by more than half the alpha range in over 92
    // of the 2304 pixels, so softer or slightly shifted edges alone do not count as a new shape.
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            int differing = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    differing += std::abs(alphaAt(masks[i], x, y) - alphaAt(masks[j], x, y)) > 127;
            EXPECT_GT(differing, 48 * 48 / 25) << "s" << i + 1 << " and s" << j + 1;
        }
    EXPECT_EQ(SplashShapeRenderer::fileName(7, true), "s7-mask.png");
    EXPECT_EQ(SplashShapeRenderer::fileName(30, false), "s30-border.png");
}

// Each shape has a name of its own for the screen reader, written one a line.
TEST(SplashShapeTest, EveryShapeHasItsOwnName) {
    std::set<std::string> names;
    for (int n = 1; n <= SplashShapeRenderer::count; ++n) {
        EXPECT_FALSE(SplashShapeRenderer::name(n).empty()) << n;
        names.insert(SplashShapeRenderer::name(n));
    }
    EXPECT_EQ(names.size(), size_t(SplashShapeRenderer::count));
    EXPECT_EQ(SplashShapeRenderer::name(2), "Heart");
    EXPECT_EQ(SplashShapeRenderer::name(31), "");
    const std::string text = SplashShapeRenderer::namesText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), SplashShapeRenderer::count);
    EXPECT_EQ(text.substr(0, 13), "Circle\nHeart\n");
}

TEST(RatioIconTest, SevenIconsInTheStripsOrderEachWithAPressedColour) {
    const auto& icons = RatioIconRenderer::icons();
    ASSERT_EQ(icons.size(), 7u);
    EXPECT_EQ(icons[2].name, "Ic_3by4");
    std::set<std::string> names;
    for (const auto& icon : icons) {
        names.insert(icon.name);
        const Bitmap plain = RatioIconRenderer(48).render(icon, false);
        const Bitmap pressed = RatioIconRenderer(48).render(icon, true);
        int ink = 0;
        bool differsInColour = false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                ink += alphaAt(plain, x, y) > 127;
                // Equal alpha everywhere means pressing an icon may change its colour but not its
                // outline.
                EXPECT_EQ(alphaAt(plain, x, y), alphaAt(pressed, x, y));
                // One pixel with a different third colour byte is enough; the other colour bytes
                // are not compared.
                differsInColour |= plain.row(y)[4 * x + 2] != pressed.row(y)[4 * x + 2];
            }
        EXPECT_GT(ink, 48) << icon.name;
        EXPECT_TRUE(differsInColour) << icon.name;
    }
    // The set drops duplicates, so seven entries prove that all seven names differ.
    EXPECT_EQ(names.size(), 7u);
}

} // namespace
} // namespace duet::resgen
