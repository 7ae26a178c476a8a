/*
 * Checks how the editor's canvas lays out a background and a foreground photo, how pinch and pan
 * gestures move the foreground, and what a capture of the result contains. The canvas takes its
 * shape from the background photo, fitted into a rectangle that depends on the screen size.
 * Gestures change the foreground view, and capture() then draws both layers clipped to that
 * canvas. Solid colours let a single byte tell which layer is on top.
 */
#include "photo/EditorCanvas.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

ImagePtr solid(int w, int h, std::array<uint8_t, 4> px) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy(px.begin(), px.end(), b.row(y) + 4 * x);
    return Image::make(std::move(b));
}

const Size kPhone{390, 844};

TEST(EditorCanvas, PortraitPhotoOnAWideScreenGivesANarrowCentredCanvas) {
    Size wide{1180, 820};
    EditorCanvas canvas(wide, solid(600, 800, {255, 0, 0, 255}), solid(800, 300, {0, 0, 255, 255}));
    Rect bounding = EditorCanvas::boundingRect(wide);
    // The rectangle spans the screen's width and is 370 points lower than the screen: 820 - 370 =
    // 450.
    EXPECT_EQ(bounding, Rect(0, 89, 1180, 450));
    Rect frame = canvas.Backgroundview2images->frame();
    EXPECT_DOUBLE_EQ(frame.height(), 450);
    // The background is 600 x 800, so at a height of 450 its width is 450 x 600 / 800 = 337.5.
    EXPECT_DOUBLE_EQ(frame.width(), 337.5);
    EXPECT_DOUBLE_EQ(frame.midX(), bounding.midX());
    EXPECT_DOUBLE_EQ(frame.midY(), bounding.midY());
    EXPECT_TRUE(canvas.Backgroundview2images->clipsToBounds());
    // The first sublayer is drawn first and so lies behind the ones after it.
    EXPECT_EQ(canvas.rootView->sublayers().front(), canvas.Backgroundview2images)
        << "behind every other view";

    // The wide foreground fills the narrow canvas: cut at its sides, no gaps anywhere.
    auto shot = canvas.capture(1.0);
    const Bitmap& b = *shot->bitmap();
    // Nine samples at the corners, edge middles and centre. Full blue in all of them means that
    // the foreground reaches the border everywhere.
    for (int y : {0, b.height() / 2, b.height() - 1})
        for (int x : {0, b.width() / 2, b.width() - 1}) {
            const uint8_t* p = b.row(y) + 4 * x;
            EXPECT_EQ(p[2], 255) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
}

TEST(EditorCanvas, PinchesAddUp) {
    EditorCanvas canvas(kPhone, solid(30, 40, {0, 0, 0, 255}), solid(30, 40, {0, 0, 0, 255}));
    PinchGesture pinch{PinchGesture::State::Began, 2.0};
    canvas.handlePinch(pinch);
    // The handler sets the scale back to 1 after using it, so the next event brings just the
    // change since this one. The factors then multiply: 2 x 2 = 4.
    EXPECT_EQ(pinch.scale, 1.0);
    pinch = {PinchGesture::State::Changed, 2.0};
    canvas.handlePinch(pinch);
    EXPECT_DOUBLE_EQ(canvas.frontImgview->transform().a, 4.0);
    pinch = {PinchGesture::State::Ended, 3.0};
    canvas.handlePinch(pinch);
    EXPECT_DOUBLE_EQ(canvas.frontImgview->transform().a, 4.0) << "an ended gesture does nothing";
    // An ended gesture isn't consumed either: its scale stays at 3 instead of going back to 1.
    EXPECT_EQ(pinch.scale, 3.0);
}

TEST(EditorCanvas, PanMovesTheForegroundAndResetsTheGesture) {
    EditorCanvas canvas(kPhone, solid(30, 40, {0, 0, 0, 255}), solid(30, 40, {0, 0, 0, 255}));
    Point before = canvas.frontImgview->center();
    PanGesture pan{{12, -5}};
    canvas.handlePan(pan);
    pan.translation = {3, 0};
    canvas.handlePan(pan);
    // The moves add up because the translation is reset each time: 12 + 3 = 15 across and -5 + 0 =
    // -5 down.
    EXPECT_EQ(canvas.frontImgview->center(), (Point{before.x + 15, before.y - 5}));
    EXPECT_EQ(pan.translation, (Point{0, 0}));
}

TEST(EditorCanvas, BackgroundOpacityFadesTheForegroundToo) {
    EditorCanvas canvas(kPhone, solid(30, 40, {255, 0, 0, 255}), solid(30, 40, {0, 0, 255, 255}));
    canvas.frontImgview->setOpacity(0.5);
    auto pixelAt = [&](const ImagePtr& shot) {
        // 40 bytes are ten RGBA pixels, so this reads pixel (10, 10).
        const uint8_t* p = shot->bitmap()->row(10) + 40;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Half-opaque blue over solid red leaves 127.5 of each, rounded to 128, with full alpha.
    EXPECT_EQ(pixelAt(canvas.capture(1.0)), (std::array<int, 4>{128, 0, 128, 255}));
    canvas.BackimgView->setOpacity(0.5);
    // The group of red with half-blue over it, at half opacity.
    EXPECT_EQ(pixelAt(canvas.capture(1.0)), (std::array<int, 4>{64, 0, 64, 128}));
    canvas.BackimgView->setOpacity(0.0);
    EXPECT_EQ(pixelAt(canvas.capture(1.0))[3], 0);
}

TEST(EditorCanvas, CaptureOfA300By400CanvasAtThreeTimesIs900By1200) {
    // A root view whose bounding rectangle is exactly 300 x 400 points.
    EditorCanvas canvas(Size{300, 770}, solid(300, 400, {1, 2, 3, 255}),
                        solid(10, 10, {0, 0, 0, 255}));
    auto shot = canvas.capture(3.0);
    EXPECT_EQ(shot->pixelWidth(), 900);
    EXPECT_EQ(shot->pixelHeight(), 1200);
    EXPECT_EQ(shot->size(), (Size{300, 400}));
}

TEST(EditorCanvas, ZoomedAndMovedForegroundIsClippedToTheCanvas) {
    // 470 - 370 = 100, so canvas and photos are all 100 x 100 and one point is one pixel.
    EditorCanvas canvas(Size{100, 470}, solid(100, 100, {255, 0, 0, 255}),
                        solid(100, 100, {0, 255, 0, 255}));
    // The pinch shrinks the foreground about its centre to 25...75, and the pan by 25 then moves
    // it to 50...100.
    PinchGesture pinch{PinchGesture::State::Began, 0.5};
    canvas.handlePinch(pinch);
    PanGesture pan{{25, 25}};
    canvas.handlePan(pan);
    auto shot = canvas.capture(1.0);
    const Bitmap& b = *shot->bitmap();
    ASSERT_EQ(b.width(), 100);
    EXPECT_EQ(b.row(10)[4 * 10 + 0], 255) << "background shows where the foreground moved away";
    EXPECT_EQ(b.row(60)[4 * 60 + 1], 255) << "the half-size foreground now sits at 50...100";
    // The last pixel in the corner is still foreground, so the moved photo ends right at the
    // canvas edge.
    EXPECT_EQ(b.row(99)[4 * 99 + 1], 255);
}

} // namespace
} // namespace duet
