#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

#include <cmath>
#include <gtest/gtest.h>

namespace duet {
namespace {

Bitmap solid(int w, int h, std::array<uint8_t, 4> px) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy(px.begin(), px.end(), b.row(y) + 4 * x);
    return b;
}

std::array<int, 4> at(const Canvas& c, int x, int y) {
    const uint8_t* p = c.bitmap().row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// A picture whose pixel (x, y) encodes its own position, to see where pixels land.
ImagePtr positions(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            // Coordinates are stored times ten, so they stay distinct up to 25 (250) and wrap from
            // 26 on. Alpha 255 makes the premultiplied and plain colours the same.
            p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 10), p[2] = 0, p[3] = 255;
        }
    return Image::make(std::move(b));
}

TEST(Canvas, PixelSizeIsPointsTimesScale) {
    Canvas c(Size{300, 400}, 3.0);
    EXPECT_EQ(c.pixelWidth(), 900);
    EXPECT_EQ(c.pixelHeight(), 1200);
    auto image = c.makeImage();
    EXPECT_EQ(image->size(), (Size{300, 400}));
    EXPECT_EQ(image->scale(), 3.0);
    // The third argument makes the canvas start as opaque black, which shows here because nothing
    // is drawn before the pixel is read.
    Canvas opaque(Size{2, 2}, 1.0, true);
    EXPECT_EQ(at(opaque, 1, 1), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(Canvas, OneToOneDrawCopiesPixelsExactly) {
    auto picture = positions(7, 5);
    Canvas c(Size{7, 5}, 1.0);
    c.drawImage(*picture, Rect(0, 0, 7, 5));
    EXPECT_EQ(c.bitmap(), *picture->bitmap());
}

// What drawnOver must equal: the canvas filled and drawn on.
Bitmap drawnOnCanvas(const Image& image, Size points, double scale, Color background) {
    Canvas c(points, scale);
    c.fillRect(Rect(0, 0, points.width, points.height), background);
    c.drawImage(image, Rect(0, 0, points.width, points.height));
    return c.bitmap();
}

TEST(Canvas, DrawnOverSharesPixelsOnlyWhereDrawingWouldCopyThem) {
    Bitmap translucentPixels = solid(6, 4, {40, 20, 10, 100});
    std::fill_n(translucentPixels.row(3) + 4 * 5, 4, uint8_t(0)); // one clear pixel
    auto opaque = positions(6, 4)->withScale(2.0, ImageOrientation::Up);
    auto translucent = Image::make(std::move(translucentPixels), 2.0);
    auto turned = positions(4, 6)->withScale(2.0, ImageOrientation::Right);
    struct Case {
        const char* name;
        ImagePtr image;
        Size points;
        double scale;
        Color background;
        bool shared;
    } cases[] = {
        {"opaque, one to one, on white", opaque, {3, 2}, 2.0, Color::white(), true},
        {"opaque, one to one, on clear", opaque, {3, 2}, 2.0, Color::clear(), true},
        {"translucent on clear", translucent, {3, 2}, 2.0, Color::clear(), true},
        {"turned upright first", turned, {3, 2}, 2.0, Color::clear(), true},
        {"translucent on white shows the white", translucent, {3, 2}, 2.0, Color::white(), false},
        {"at another scale", opaque, {3, 2}, 3.0, Color::white(), false},
        {"stretched", opaque, {3.5, 2}, 2.0, Color::white(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr result = Canvas::drawnOver(*c.image, c.points, c.scale, c.background);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->bitmap(), drawnOnCanvas(*c.image, c.points, c.scale, c.background));
        EXPECT_EQ(result->scale(), c.scale);
        EXPECT_EQ(result->size(), c.points);
        EXPECT_EQ(result->bitmap() == c.image->uprightBitmap(), c.shared);
    }
}

TEST(Canvas, ScaledSolidPictureStaysSolidAndEdgesAreAntialiased) {
    auto red = Image::make(solid(3, 3, {255, 0, 0, 255}));
    Canvas c(Size{10, 10}, 2.0);               // 20 x 20 pixels
    // Pixel 2 spans 2 to 3 and the picture starts at 2.5, so half of 255 gives about 128. At the
    // corner both axes are half covered, and a quarter of 255 gives about 64. Pixel 13 starts
    // beyond 12.5 and stays clear.
    c.drawImage(*red, Rect(1.25, 1.25, 5, 5)); // device 2.5 ... 12.5
    EXPECT_EQ(at(c, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(c, 0, 5)[3], 0);
    EXPECT_NEAR(at(c, 2, 5)[3], 128, 1) << "half-covered edge pixel";
    EXPECT_NEAR(at(c, 2, 2)[3], 64, 1) << "quarter-covered corner pixel";
    EXPECT_EQ(at(c, 13, 5)[3], 0);
}

TEST(Canvas, ShrinkingAveragesInsteadOfAliasing) {
    // A one-pixel checkerboard shrunk eight times is an even grey, whatever the phase.
    Bitmap checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            uint8_t* p = checker.row(y) + 4 * x;
            p[0] = p[1] = p[2] = v, p[3] = 255;
        }
    Canvas c(Size{8, 8}, 1.0);
    c.drawImage(*Image::make(std::move(checker)), Rect(0, 0, 8, 8));
    // Each target pixel stands for an 8 x 8 block with 32 white and 32 black pixels, so its mean
    // is 127.5. Picking single source pixels would give 0 or 255. The outermost ring is left out
    // of the check.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x)
            EXPECT_NEAR(at(c, x, y)[0], 128, 3) << x << "," << y;
}

TEST(Canvas, QuarterTurnMapsPixelsExactly) {
    auto picture = positions(4, 2);
    Canvas c(Size{2, 4}, 1.0);
    // Turn a quarter clockwise about the origin, then move it back into view.
    c.translateBy(2, 0);
    // The call made last acts on the points first: (x, y) turns to (-y, x), then moves to (2 - y,
    // x). Swapping the two calls would move the picture along the turned axes and out of view.
    c.rotateBy(M_PI / 2);
    c.drawImage(*picture, Rect(0, 0, 4, 2));
    // Source (x, y) lands at device (1 - y, x).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            auto p = at(c, 1 - y, x);
            EXPECT_EQ(p[0], x * 10);
            EXPECT_EQ(p[1], y * 10);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(Canvas, ClipToMaskUsesTheMaskAlphaStretchedOverTheRect) {
    Bitmap mask(2, 1);
    // The mask's colour bytes all stay 0, so the blue that comes through on the left proves that
    // alpha decides. Columns 1 and 2, where the stretched halves meet, are not checked.
    mask.row(0)[3] = 255; // left half lets through, right half does not
    Canvas c(Size{4, 2}, 1.0);
    c.clipToMask(*Image::make(std::move(mask)), Rect(0, 0, 4, 2));
    c.fillRect(Rect(0, 0, 4, 2), Color{0, 0, 1, 1});
    EXPECT_EQ(at(c, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(c, 3, 1)[3], 0);
}

TEST(Canvas, ClipOutsideTheMaskRectDrawsNothing) {
    Canvas c(Size{4, 4}, 1.0);
    // The mask is opaque all over, so what stops the fill is the rectangle's edge: (1, 1) is the
    // last pixel inside it and (2, 2) the first one outside.
    c.clipToMask(*Image::make(solid(1, 1, {255, 255, 255, 255})), Rect(0, 0, 2, 2));
    c.fillRect(Rect(0, 0, 4, 4), Color::white());
    EXPECT_EQ(at(c, 1, 1)[3], 255);
    EXPECT_EQ(at(c, 2, 2)[3], 0);
    EXPECT_EQ(at(c, 3, 0)[3], 0);
}

TEST(Canvas, FillSaturatesComponentsAboveOne) {
    Canvas c(Size{1, 1}, 1.0);
    // Red must clamp to 255. Cast straight to a byte, 277 would wrap to 21 and a bright colour
    // would turn dark.
    c.fillRect(Rect(0, 0, 1, 1), Color{277 / 255.0, 150 / 255.0, 149 / 255.0, 1});
    EXPECT_EQ(at(c, 0, 0), (std::array<int, 4>{255, 150, 149, 255}));
}

TEST(Canvas, StrokesCoverTheirWidthOnce) {
    Canvas c(Size{20, 20}, 1.0);
    c.setStrokeColor(Color{0, 1, 0, 0.5});
    c.setLineWidth(2);
    // Half alpha gives 128 where the stroke covers once. If two sides were blended over each other
    // at a corner, alpha there would reach 0.75, or about 191.
    c.strokeRect(Rect(5, 5, 10, 10)); // covers 4...6 and 14...16
    EXPECT_EQ(at(c, 4, 4), (std::array<int, 4>{0, 128, 0, 128})) << "corners are not covered twice";
    EXPECT_EQ(at(c, 10, 5)[3], 128);
    EXPECT_EQ(at(c, 10, 10)[3], 0);
    EXPECT_EQ(at(c, 3, 10)[3], 0);

    Canvas l(Size{10, 10}, 1.0);
    l.setStrokeColor(Color::black());
    l.setLineWidth(1);
    l.strokeLine({0, 5}, {10, 5}); // centred on y = 5: half of rows 4 and 5
    EXPECT_NEAR(at(l, 3, 4)[3], 128, 1);
    EXPECT_NEAR(at(l, 3, 5)[3], 128, 1);
    EXPECT_EQ(at(l, 3, 6)[3], 0);
}

TEST(Canvas, SaveAndRestoreScopeTheState) {
    Canvas c(Size{4, 1}, 1.0);
    c.saveState();
    c.setAlpha(0.5);
    c.translateBy(2, 0);
    // The rectangle is in the moved coordinates, so it is device pixel 2. Were any of the three
    // settings to survive restoreState(), the white fill below would be faded, shifted or cut off.
    c.clipToRect(Rect(0, 0, 1, 1));
    c.restoreState();
    c.fillRect(Rect(0, 0, 4, 1), Color::white());
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(c, x, 0)[3], 255);
}

TEST(Canvas, GroupDrawnWithAlphaFadesAsOne) {
    Canvas c(Size{2, 1}, 1.0);
    Canvas group = c.makeOffscreen();
    group.fillRect(Rect(0, 0, 2, 1), Color{1, 0, 0, 1});
    group.fillRect(Rect(0, 0, 1, 1), Color{0, 0, 1, 1}); // overlaps the red
    // Alpha applies to the finished group. Filling directly with half alpha would blend blue over
    // red and leave about 64 of red in pixel 0, with alpha near 191.
    c.setAlpha(0.5);
    c.drawCanvas(group);
    EXPECT_EQ(at(c, 0, 0), (std::array<int, 4>{0, 0, 128, 128})) << "no red shows through the blue";
    EXPECT_EQ(at(c, 1, 0), (std::array<int, 4>{128, 0, 0, 128}));
}

TEST(Canvas, DrawsTheOrientedPictureUpright) {
    auto stored = positions(3, 2);
    // The orientation leaves the stored 3 x 2 pixels alone but swaps the reported size. Stored (x,
    // y) shows at (1 - y, x), so stored (2, 0) with red 20 is expected at (1, 2).
    auto turned = Image::make(stored->bitmap(), 1.0, ImageOrientation::Right);
    EXPECT_EQ(turned->size(), (Size{2, 3}));
    Canvas c(turned->size(), 1.0);
    c.drawImage(*turned, Rect(0, 0, 2, 3));
    // Turned a quarter clockwise: the stored top row becomes the right column.
    EXPECT_EQ(at(c, 1, 0)[0], 0);
    EXPECT_EQ(at(c, 1, 2)[0], 20);
    EXPECT_EQ(at(c, 0, 0)[1], 10);
}

} // namespace
} // namespace duet

namespace duet {

TEST(CanvasPixelLimit, ACanvasBeyondTheLimitHasNoPixelsAndMakesNoImage) {
    // The scale counts towards the limit: 25600 x 19200 is about 491 million pixels. In the next
    // case the product overflows a double to infinity, which must be refused as well.
    EXPECT_EQ(Canvas(Size{1600, 1200}, 16).makeImage(), nullptr);
    EXPECT_EQ(Canvas(Size{1e300, 1e300}, 1).makeImage(), nullptr);
    EXPECT_EQ(Canvas(200000, 1000).makeImage(), nullptr);
    auto fits = Canvas(Size{1000, 500}, 2).makeImage();
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->bitmap()->width(), 2000);
}

// The cases put the limit at 100,000,000 pixels, inclusive, whatever the shape. Zero sizes pass
// and infinity fails. NaN needs its own care, because it compares false with any number and would
// slip through a plain "greater than the limit" test.
TEST(CanvasPixelLimit, TheLimitIsTheOneReadingApplies) {
    struct Case {
        double width, height;
        bool fits;
    } cases[] = {
        {10000, 10000, true}, {10000, 10000.5, false},
        {100000000, 1, true}, {100000001, 1, false},
        {0, 0, true},         {std::nan(""), 1, false},
        {INFINITY, 1, false}, {3000.0000000001, 1, true},
    };
    for (const auto& c : cases) {
        Status s = checkPixelLimit(c.width, c.height, "a test");
        EXPECT_EQ(s.ok(), c.fits) << c.width << " x " << c.height;
        if (!s.ok()) {
            EXPECT_EQ(s.error().code, kImageCodecTooLarge);
        }
    }
    // Decoding has to default to the same constant, or a picture could be read that no canvas may
    // hold, or the reverse.
    EXPECT_EQ(DecodeOptions{}.maxPixels, kMaxPicturePixels);
}

} // namespace duet
