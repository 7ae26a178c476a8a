// A picture's rows read top to bottom and held a window at a time: a band of the picture that
// a canvas draws on and a resampled draw reads from, with the whole picture's pixels.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/RowWindow.h"

#include <cstring>
#include <gtest/gtest.h>

namespace duet {
namespace {

// Pixels that differ in every row and column.
Bitmap pattern(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 13 + y), p[1] = uint8_t(y * 7), p[2] = uint8_t(x ^ y), p[3] = 255;
        }
    return b;
}

TEST(RowWindowTest, AWindowHoldsThePicturesRowsAndReadsEachOnce) {
    const Bitmap picture = pattern(9, 400);
    int nextRow = 0, reads = 0;
    RowWindow window(9, 400, [&](uint8_t* const* rows, int count) {
        ++reads;
        for (int i = 0; i < count; ++i, ++nextRow)
            std::memcpy(rows[i], picture.row(nextRow), 36);
        return success();
    });
    // Overlapping, then skipping rows, then past the bottom (held to the picture).
    for (auto [first, end] : {std::pair{-3, 10}, {4, 17}, {4, 17}, {325, 331}, {330, 555}}) {
        auto held = window.hold(first, end);
        ASSERT_TRUE(held);
        const Bitmap& band = **held;
        EXPECT_EQ(band.height(), 400);
        EXPECT_EQ(band.firstRow(), std::max(first, 0));
        EXPECT_EQ(band.firstRow() + band.rowCount(), std::min(end, 400));
        for (int y = band.firstRow(); y < band.firstRow() + band.rowCount(); ++y)
            EXPECT_EQ(std::memcmp(band.row(y), picture.row(y), 36), 0) << "row " << y;
    }
    EXPECT_EQ(nextRow, 400) << "every row read once";
    EXPECT_LE(reads, 10) << "the skipped rows a few at a time, not one by one";

    // A failing decoder's error comes back.
    RowWindow broken(9, 40, [](uint8_t* const*, int) { return Status(Error{"Test", 7, "bad"}); });
    auto failed = broken.hold(0, 5);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, 7);
}

TEST(RowWindowTest, ACanvasOverABandDrawsTheWholeCanvassRows) {
    // A picture zoomed, moved past the edges and blended, drawn on the whole canvas and on
    // bands of it from windows of its rows: the same pixels in every band, edges and all.
    const Bitmap base = pattern(50, 37), top = pattern(23, 31);
    auto drawOn = [&](Canvas& canvas, ImagePtr topImage) {
        canvas.drawImage(*Image::make(base), Rect(0, 0, 50, 37));
        canvas.drawImage(*topImage, Rect(-7.3, -5.1, 61.7, 49.9), BlendMode::Multiply, 0.8);
    };
    Canvas whole(Bitmap(50, 37), 1.0);
    drawOn(whole, Image::make(top));
    for (auto [first, rows] : {std::pair{0, 5}, {5, 11}, {16, 1}, {30, 7}}) {
        Canvas band(Bitmap::band(50, 37, first, rows), 1.0);
        // The rows of the top picture this band reaches, with the cubic's taps around them.
        const double perRow = 31 / 49.9;
        const int a = std::max(0, int((first + 5.1) * perRow) - 3);
        const int b = std::min(31, int((first + rows + 5.1) * perRow) + 4);
        Bitmap window = Bitmap::band(23, 31, a, b - a);
        for (int y = a; y < b; ++y)
            std::memcpy(window.row(y), top.row(y), 23 * 4);
        drawOn(band, Image::make(std::move(window)));
        for (int y = first; y < first + rows; ++y)
            EXPECT_EQ(std::memcmp(band.bitmap().row(y), whole.bitmap().row(y), 50 * 4), 0)
                << "row " << y;
        EXPECT_TRUE(Bitmap(band.bitmap()) == band.bitmap()) << "a band copies as a band";
    }
}

} // namespace
} // namespace duet
