// The editor's canvas and what the tools and gestures do to its layers.
#include "EditorScreenFixture.h"
#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FilterPipeline.h"
#include "photo/screens/EditorCanvasView.h"

#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>

namespace duet::test {
namespace {

// Drives an opened editor through its tool, picker, slider and gesture calls, then reads the
// results from the two canvas layers. The background holds the first photo and the foreground, its
// sublayer, the second. Expected pictures come from calling the filter and blend functions
// directly on the original photos. Blend slider changes are rendered in the background, so
// finishRendering() has to run before their pixels are read, whereas filter rows show their result
// at once. Each test calls open() before it uses the canvas helpers, which dereference the
// editor's session.
class EditorCanvasScreenTest : public EditorScreenTest {
protected:
    EditorCanvas& canvas() const { return *editor->session()->canvas(); }
    Layer& background() const { return *canvas().BackimgView; }
    Layer& foreground() const { return *canvas().frontImgview; }
    // A missing picture is recorded as a failure and replaced by an empty bitmap, so the
    // comparison that called this goes on without dereferencing null.
    static Bitmap pixels(const ImagePtr& image) {
        EXPECT_TRUE(image && image->bitmap());
        return image && image->bitmap() ? *image->bitmap() : Bitmap{};
    }
    // The photo is passed as both inputs of the blend, at the screen's three pixels per point. The
    // foreground is thus expected to be blended with itself, not with the background photo.
    ImagePtr blended(const ImagePtr& photo, int row, double alpha) const {
        return BlendFilter().blendImage(photo, photo, row, alpha, 3.0);
    }
};

TEST_F(EditorCanvasScreenTest, LoadingLaysTheCanvasOutInThePhotosShapeWithBothLayers) {
    open();
    const Rect bounds = EditorCanvas::boundingRect({390, 844});
    const Rect frame = canvas().Backgroundview2images->frame();
    // A 3:4 photo in a 390 x 474 rectangle: full height, narrower, centred.
    EXPECT_NEAR(frame.height(), bounds.height(), 1e-6);
    // With a height of 474 points the width is 474 * 0.75 = 355.5, which leaves equal margins on
    // both sides of the 390.
    EXPECT_NEAR(frame.width(), bounds.height() * 0.75, 1e-6);
    EXPECT_NEAR(frame.midX(), bounds.midX(), 1e-6);
    // The layer's frame can hold fractions such as 355.5, but a widget's geometry is whole
    // numbers, so the frame is rounded before comparing.
    EXPECT_EQ(editor->canvasView()->geometry(),
              QRectF(frame.x(), frame.y(), frame.width(), frame.height()).toRect());
    EXPECT_EQ(background().image(), photo0) << "small photos are worked on as they are";
    EXPECT_EQ(foreground().image(), photo1);
    EXPECT_EQ(foreground().superlayer(), &background());
    EXPECT_EQ(editor->imagSelection, foregroundTarget);
    EXPECT_EQ(editor->ButtonSelection, ImageEffectViewController::blendTool);
    EXPECT_EQ(editor->blendMethod.size(), 18u);
    EXPECT_EQ(editor->filterName.size(), 16u);
    EXPECT_EQ(editor->adjustNotselectedArray[7], "ic_vignett");
    ASSERT_EQ(editor->images.size(), 3u);
    EXPECT_EQ(editor->images[2], Image::named("ic_add"));
}

TEST_F(EditorCanvasScreenTest, AHugePhotoIsWorkedOnAtTheCanvasesPixels) {
    // A 4:3 photo fitted into 390 x 474 points is 390 x 292.5, about 1170 x 878 pixels at three
    // per point, far below the 3000 x 2250 given here.
    open({makePhoto(3000, 2250, 3), photo1});
    const Size size = canvas().Backgroundview2images->boundsSize();
    const ImagePtr working = background().image();
    ASSERT_TRUE(working);
    // The extra pixel leaves room for rounding when the photo is scaled to cover a fractional
    // size.
    EXPECT_LE(working->pixelWidth(), int(std::ceil(size.width * 3)) + 1);
    EXPECT_LE(working->pixelHeight(), int(std::ceil(size.height * 3)) + 1);
    EXPECT_GE(working->pixelHeight(), int(size.height * 3) - 1) << "it still covers the canvas";
    ImagePtr saved = editor->renderComposite();
    ASSERT_TRUE(saved);
    // The saved width follows from the canvas size, not from the width of the photo that was
    // opened.
    EXPECT_EQ(saved->pixelWidth(), int(std::lround(size.width * 3)));
}

TEST_F(EditorCanvasScreenTest, PhotosWithoutPixelsLeaveAnUsableScreen) {
    struct Case {
        const char* name;
        ImagePtr first, second;
        const char* line;
    };
    const ImagePtr empty = Image::make(Bitmap(0, 0));
    // When both photos are empty the message expected is the one about the first photo.
    for (const Case& c : {Case{"first empty", empty, photo1, "the first photo has no pixels"},
                          Case{"second missing", photo0, nullptr, "the second photo has no pixels"},
                          Case{"both empty", empty, empty, "the first photo has no pixels"}}) {
        SCOPED_TRACE(c.name);
        open({c.first, c.second});
        EXPECT_TRUE(consoleHas(c.line));
        EXPECT_FALSE(canvas().Backgroundview2images->frame().isEmpty());
        // The blend tool is still selected here, so this takes the blend path with a photo
        // missing. The calls after it do the same for the filter rows and for an adjustment of
        // both layers.
        editor->SliderChange(0.4f);
        editor->FilterBtn();
        for (int row : {1, 13, 14, 15})
            editor->didSelectRow(row);
        editor->AdjustBtn();
        editor->centerImageAction();
        editor->didSelectRow(3);
        finishRendering();
        settle();
        EXPECT_NE(editor->renderComposite(), nullptr);
        // Closes this round's editor so that the next open() starts from the home screen again.
        editor->dismiss(false);
        settle();
    }
}

TEST_F(EditorCanvasScreenTest, BlendSliderRightAfterLoadingBlendsTheForegroundWithOriginal) {
    open();
    editor->SliderChange(0.4f);
    finishRendering();
    // The float 0.4f is used for the expected picture too, because widened to double it is not
    // exactly 0.4.
    EXPECT_EQ(pixels(foreground().image()), pixels(blended(photo1, 0, 0.4f)));
    EXPECT_DOUBLE_EQ(foreground().opacity(), 0.4f);
    EXPECT_EQ(background().image(), photo0);
    EXPECT_FLOAT_EQ(editor->currentsliderValue, 0.4f);
}

TEST_F(EditorCanvasScreenTest, HalftoneOnTheBackgroundUsesTheStoredValueUntilTheSliderMoves) {
    open();
    // The blend slider's value, within its own range of 0 to 1.
    editor->SliderChange(0.75f);
    finishRendering();
    editor->FilterBtn();
    editor->FirstImageAction();
    editor->didSelectRow(14);
    EXPECT_EQ(editor->session()->slider(), (SliderSetting{0.0, 25.0, 10.0}));
    EXPECT_EQ(pixels(background().image()),
              pixels(applyWidthFilter("CICMYKHalftone", photo0, 0.75)));
    EXPECT_NE(pixels(background().image()),
              pixels(applyWidthFilter("CICMYKHalftone", photo0, 10.0)));
    editor->SliderChange(7.0f);
    EXPECT_EQ(pixels(background().image()),
              pixels(applyWidthFilter("CICMYKHalftone", photo0, 7.0)));
}

TEST_F(EditorCanvasScreenTest, HalftoneOnTheForegroundRendersAtItsDefaults) {
    open();
    editor->FilterBtn();
    editor->didSelectRow(14);
    EXPECT_EQ(editor->session()->slider(), (SliderSetting{0.0, 0.8, 0.5}));
    // The 0 to 0.8 range is no halftone width, so the foreground result must match the plain row
    // filter, without a width passed in.
    EXPECT_EQ(pixels(foreground().image()), pixels(applyFilter(14, photo1)));
}

TEST_F(EditorCanvasScreenTest, FilterRowFifteenThenTheBlendSliderBlendsWithLighter) {
    open();
    editor->FilterBtn();
    editor->didSelectRow(15);
    editor->BlendBtn();
    EXPECT_EQ(editor->index, 15) << "switching tools keeps the row";
    // The blend takes its mode from the row last chosen, here 15 from the filter list, since the
    // tools share one index.
    editor->SliderChange(0.7f);
    finishRendering();
    // The source is the original photo1, so the blend drops the filter result that row 15 had put
    // on the layer.
    EXPECT_EQ(pixels(foreground().image()), pixels(blended(photo1, 15, 0.7)));
}

TEST_F(EditorCanvasScreenTest, TheBlendSliderDoesNothingWithBothLayersChosen) {
    open();
    editor->AdjustBtn();
    // The choice of both layers outlives the change of tool, which is what makes the blend slider
    // ineffective below.
    editor->centerImageAction();
    editor->BlendBtn();
    editor->SliderChange(0.3f);
    // An idle session shows that no render was started, so there is nothing to wait for before
    // looking at the layer.
    EXPECT_TRUE(editor->session()->idle());
    EXPECT_EQ(foreground().image(), photo1);
}

TEST_F(EditorCanvasScreenTest, AdjustmentsReachTheLayersThePickerNames) {
    open();
    editor->AdjustBtn();
    editor->centerImageAction();
    editor->didSelectRow(0);
    EXPECT_NE(background().image(), photo0);
    EXPECT_NE(foreground().image(), photo1);
    EXPECT_EQ(editor->AdjustType, 0);
    // The range depends on the target: row 0 runs from 0.0 to 1.0 for both layers, but from -2.0
    // to 0.5 once the background alone is chosen.
    EXPECT_EQ(editor->session()->slider(), (SliderSetting{0.0, 1.0, 0.5}));
    editor->FirstImageAction();
    editor->didSelectRow(0);
    EXPECT_EQ(editor->session()->slider(), (SliderSetting{-2.0, 0.5, 0.0}));
}

TEST_F(EditorCanvasScreenTest, PinchesAddUpAndPanMovesTheForeground) {
    open();
    auto* view = editor->canvasView();
    const Point centre = foreground().center();
    editor->session()->pinch(true, 2.0);
    // Each scale multiplies the current one, so 2.0 followed by 2.0 gives 4.0.
    editor->session()->pinch(false, 2.0);
    EXPECT_DOUBLE_EQ(foreground().transform().a, 4.0);
    editor->session()->pan(12, -5);
    EXPECT_DOUBLE_EQ(foreground().center().x, centre.x + 12);
    EXPECT_DOUBLE_EQ(foreground().center().y, centre.y - 5);
    // Ctrl with the wheel zooms like a pinch: one notch in is ten per cent.
    QWheelEvent wheel(QPointF(20, 20), view->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the new scale, 4.0 * 1.1 = 4.4, can be
    // read right away.
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(foreground().transform().a, 4.4, 1e-9);
    // A drag on the canvas moves it by the drag.
    const Point before = foreground().center();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    // Both steps must count: 10 and then 30 points make the 40 checked below. The layer's zoom of
    // 4.4 must not multiply the drag.
    QTest::mouseMove(view, QPoint(60, 50));
    QTest::mouseMove(view, QPoint(90, 70));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 70));
    EXPECT_NEAR(foreground().center().x - before.x, 40, 1e-6);
    EXPECT_NEAR(foreground().center().y - before.y, 20, 1e-6);
}

TEST_F(EditorCanvasScreenTest, TheCompositeIsTheCanvasAtTheScreensScale) {
    open({makePhoto(300, 400, 4), photo1});
    ImagePtr composite = editor->renderComposite();
    const Size size = canvas().Backgroundview2images->boundsSize();
    ASSERT_TRUE(composite);
    EXPECT_EQ(composite->pixelWidth(), int(std::lround(size.width * 3)));
    EXPECT_EQ(composite->pixelHeight(), int(std::lround(size.height * 3)));
    EXPECT_EQ(pixels(composite), pixels(canvas().capture(3.0)));
}

// What the canvas paints on screen is the picture that is saved: zoomed in so an opaque
// foreground hides the background, zoomed out so a ring of background shows, moved, faded,
// and at the 0.7 the blend cells give the foreground.
TEST_F(EditorCanvasScreenTest, TheCanvasShowsWhatTheCaptureSaves) {
    struct Case {
        double zoom, dx, dy, backgroundOpacity, foregroundOpacity;
    };
    for (const Case& c : {Case{1.5, 20, 10, 0.6, 1.0}, Case{0.5, -30, 15, 1.0, 1.0},
                          Case{1.2, 0, 0, 1.0, 0.7}, Case{1.2, 5, 0, 1.0, 1.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << c.zoom << ", opacity " << c.foregroundOpacity);
        open();
        editor->session()->pinch(true, c.zoom);
        editor->session()->pan(c.dx, c.dy);
        background().setOpacity(c.backgroundOpacity);
        foreground().setOpacity(c.foregroundOpacity);
        const ImagePtr saved = editor->renderComposite();
        const Bitmap& expected = *saved->bitmap();
        // The first paint draws the pictures as they are; later ones, kept in the painter's
        // format, may take the one-pass paths, and look the same.
        QImage first;
        for (int paint = 0; paint < 3; ++paint) {
            QImage shown(saved->pixelWidth(), saved->pixelHeight(),
                         QImage::Format_ARGB32_Premultiplied);
            shown.setDevicePixelRatio(3.0);
            shown.fill(Qt::transparent);
            {
                QPainter painter(&shown);
                editor->canvasView()->paintLayers(painter);
            }
            double difference = 0;
            int fromFirst = 0;
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb got = shown.pixel(x, y);
                    const uint8_t* want = expected.row(y) + 4 * x;
                    difference += std::abs(qRed(got) - want[0]) + std::abs(qGreen(got) - want[1]) +
                                  std::abs(qBlue(got) - want[2]) + std::abs(qAlpha(got) - want[3]);
                    if (paint == 0) continue;
                    const QRgb before = first.pixel(x, y);
                    for (int shift : {0, 8, 16, 24})
                        fromFirst = std::max(fromFirst, std::abs(int((got >> shift) & 255) -
                                                                 int((before >> shift) & 255)));
                }
            EXPECT_LT(difference / (4.0 * expected.width() * expected.height()), 2.0)
                << "paint " << paint
                << ": on average within two levels; resampling differs only at the finest detail";
            // The painter's filter and ours round their weights differently.
            EXPECT_LE(fromFirst, 4) << "a later paint looks as the first";
            if (paint == 0) first = shown;
        }
        editor->dismiss(false);
        settle();
    }
}

} // namespace
} // namespace duet::test

namespace duet::test {
namespace {

// The canvas is composed at the device's size; the window only changes how big it shows.
TEST_F(EditorScreenTest, TheCanvasGrowsWithTheWindowCentredInItsShapeAndTheSaveStaysTheSame) {
    open();
    auto* view = editor->canvasView();
    const QRect phone = view->geometry();
    const ImagePtr before = editor->renderComposite();
    ASSERT_TRUE(before);
    const struct {
        QSize window;
        bool sideBySide;
    } sizes[] = {{{1366, 728}, false}, {{1920, 1040}, false}, {{844, 390}, true}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.window.width());
        window_->resize(c.window);
        settle();
        const QRect shown = view->geometry();
        EXPECT_NEAR(double(shown.width()) / shown.height(), double(phone.width()) / phone.height(),
                    0.02);
        EXPECT_TRUE(window_->rect().contains(shown));
        if (!c.sideBySide) {
            EXPECT_GT(shown.height(), phone.height() * 0.7);
            EXPECT_NEAR(shown.center().x(), c.window.width() / 2, 1) << "centred";
        }
        auto* tools = find<QWidget>("buttonsBackView");
        EXPECT_FALSE(shown.intersects(tools->geometry()));
        EXPECT_FALSE(shown.intersects(find<QWidget>("BlendCollectionView")->geometry()));
        const ImagePtr after = editor->renderComposite();
        ASSERT_TRUE(after);
        EXPECT_EQ(after->pixelWidth(), before->pixelWidth());
        EXPECT_EQ(after->pixelHeight(), before->pixelHeight());
    }
    window_->resize(390, 844);
    settle();
    EXPECT_EQ(view->geometry(), phone) << "back at the phone's size, as composed";
    EXPECT_EQ(view->scale(), 1.0);
}

} // namespace
} // namespace duet::test
