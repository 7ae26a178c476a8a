// What choosing a row and moving the slider do to the editor's layers, and when.
#include "ChannelBalance.h"
#include "ManualMainQueue.h"
#include "photo/BlendFilter.h"
#include "photo/EditorTools.h"
#include "photo/FilterPipeline.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/graphics/DeviceProfile.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace duet {
namespace {

// The seed tells the two photos apart. Blue is seed x 3 as a byte, so seed 10 gives 30 and seed 90
// gives 270 - 256 = 14. Red also wraps for the larger seed.
ImagePtr picture(uint8_t seed) {
    Bitmap b(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 6 + seed), p[1] = uint8_t(y * 8), p[2] = uint8_t(seed * 3),
            p[3] = 255;
        }
    return Image::make(std::move(b));
}

// Fixture with a held main queue: what the tools post there waits until the test runs it, so a
// test can look at the layers before and after. The members are built in the order written, so
// main is there first and goes last, and canvas exists before the tools that work on it.
class EditorToolsTest : public ::testing::Test {
protected:
    // Alternates between waiting for a task and running it, because a blend that lands may be
    // followed by another that was waiting. The limit of 100 rounds ends the loop if the tools
    // never become idle.
    void waitUntilIdle() {
        for (int i = 0; i < 100 && !tools.idle(); ++i) {
            main->waitForTask(std::chrono::seconds(10));
            main->runPending();
        }
        ASSERT_TRUE(tools.idle());
    }

    // Reading bitmap() makes a lazy picture render, so filters are compared by their pixels even
    // when nothing has drawn them yet. A missing picture fails the check and yields an empty
    // bitmap.
    static Bitmap pixels(const ImagePtr& image) {
        EXPECT_TRUE(image && image->bitmap());
        return image && image->bitmap() ? *image->bitmap() : Bitmap{};
    }

    test::ManualMainQueue main;
    ImagePtr photo0 = picture(10), photo1 = picture(90);
    EditorCanvas canvas{{390, 844}, photo0, photo1};
    EditorTools tools{canvas, photo0, photo1};
};

TEST_F(EditorToolsTest, HalftoneOnTheBackgroundRendersWithTheStoredSliderValue) {
    tools.ButtonSelection = EditorTools::filterTool;
    tools.imagSelection = backgroundTarget;
    // Differs from the 10 that the slider will show, so the test can tell which of the two values
    // the render used.
    tools.currentsliderValue = 3.0f;
    tools.selectRow(14);
    EXPECT_EQ(tools.slider, (SliderSetting{0.0, 25.0, 10.0}));
    ImagePtr shown = canvas.BackimgView->image();
    // The row puts an unrendered picture on the layer; its pixels are computed when first read
    // below.
    ASSERT_TRUE(shown->isLazy());
    EXPECT_EQ(pixels(shown), pixels(applyWidthFilter("CICMYKHalftone", photo0, 3.0)));
    // Guards against a test that passes for any width: 3 and 10 must really give different
    // pictures.
    EXPECT_NE(pixels(shown), pixels(applyWidthFilter("CICMYKHalftone", photo0, 10.0)));

    tools.sliderChanged(7.0);
    EXPECT_EQ(pixels(canvas.BackimgView->image()),
              pixels(applyWidthFilter("CICMYKHalftone", photo0, 7.0)));
}

TEST_F(EditorToolsTest, HalftoneOnTheForegroundRendersAtTheFiltersDefaults) {
    tools.ButtonSelection = EditorTools::filterTool;
    // The same stored value as in the background test, but the foreground ignores it and uses the
    // filter's own defaults. The slider range differs as well: 0 to 0.8 instead of 0 to 25.
    tools.currentsliderValue = 3.0f;
    tools.selectRow(14);
    EXPECT_EQ(tools.slider, (SliderSetting{0.0, 0.8, 0.5}));
    EXPECT_EQ(pixels(canvas.frontImgview->image()), pixels(applyFilter(14, photo1)));
    EXPECT_EQ(canvas.BackimgView->image(), photo0);
}

TEST_F(EditorToolsTest, FilterRowFifteenThenTheBlendSliderBlendsWithIndexFifteen) {
    tools.ButtonSelection = EditorTools::filterTool;
    // The chosen row is kept when the tool changes, so 15 picks a filter here and a blend after
    // the switch.
    tools.selectRow(15);
    tools.ButtonSelection = EditorTools::blendTool;
    tools.sliderChanged(0.7);
    waitUntilIdle();
    double scale = DeviceProfile::current().scale;
    // The expected blend is made from the loaded photo over itself, so the filter picked before
    // leaves no trace in it.
    auto lighter = BlendFilter().blendImage(photo1, photo1, 15, 0.7, scale);
    EXPECT_EQ(pixels(canvas.frontImgview->image()), pixels(lighter));
    EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), 0.7);
}

TEST_F(EditorToolsTest, BlendSliderRightAfterLoadingBlendsTheForegroundWithOriginal) {
    // Nothing is chosen first, so this relies on the starting state: blend tool, foreground layer
    // and row 0.
    tools.sliderChanged(0.4);
    EXPECT_EQ(canvas.frontImgview->image(), photo1) << "applied on the main queue only";
    waitUntilIdle();
    double scale = DeviceProfile::current().scale;
    EXPECT_EQ(pixels(canvas.frontImgview->image()),
              pixels(BlendFilter().blendImage(photo1, photo1, 0, 0.4, scale)));
    EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), 0.4);
    // With both layers targeted the blend slider does nothing.
    tools.imagSelection = bothTargets;
    tools.sliderChanged(0.9);
    // Idle straight after the move, with no wait, proves that no blend was started at all.
    EXPECT_TRUE(tools.idle());
}

TEST_F(EditorToolsTest, CrystallizeOnTheBackgroundIsQueuedToTheMainQueue) {
    tools.ButtonSelection = EditorTools::filterTool;
    tools.imagSelection = backgroundTarget;
    tools.selectRow(15);
    EXPECT_EQ(canvas.BackimgView->image(), photo0);
    // The row has been accepted and is waiting, although the layer still shows the old photo.
    EXPECT_FALSE(tools.idle());
    main->runPending();
    // Choosing the row uses a value of 5, without any slider move.
    EXPECT_EQ(pixels(canvas.BackimgView->image()), pixels(applyCrystallize(photo0, 5.0)));
}

TEST_F(EditorToolsTest, FilterSliderOnAPlainRowFadesTheLayer) {
    tools.ButtonSelection = EditorTools::filterTool;
    tools.selectRow(6);
    // For a plain filter row the slider sets the layer's opacity at once. The filtered picture
    // itself stays the same, as the pixel check shows.
    tools.sliderChanged(0.3);
    EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), 0.3);
    EXPECT_EQ(pixels(canvas.frontImgview->image()), pixels(applyFilter(6, photo1)));
}

TEST_F(EditorToolsTest, AdjustmentOnBothLayersAtOnceThenQueuedOnTheSlider) {
    tools.ButtonSelection = EditorTools::adjustTool;
    tools.imagSelection = bothTargets;
    tools.selectRow(2);
    EXPECT_EQ(tools.AdjustType, 2);
    EXPECT_EQ(tools.slider, (SliderSetting{0.0, 1.0, 0.4}));
    // Kept so that the slider's effect can be seen as a change of picture object. Choosing the row
    // has already replaced both photos, with no run of the main queue.
    ImagePtr bg = canvas.BackimgView->image(), fg = canvas.frontImgview->image();
    EXPECT_NE(bg, photo0);
    EXPECT_NE(fg, photo1);
    tools.sliderChanged(0.9);
    EXPECT_EQ(canvas.BackimgView->image(), bg) << "not before the main queue runs";
    main->runPending();
    EXPECT_NE(canvas.BackimgView->image(), bg);
    EXPECT_NE(canvas.frontImgview->image(), fg);
    // The stored value is a float, so it is compared with 0.9f and not with the double 0.9.
    EXPECT_EQ(tools.currentsliderValue, 0.9f);
}

TEST_F(EditorToolsTest, EveryWarmthStepGivesAWarmerPicture) {
    tools.ButtonSelection = EditorTools::adjustTool;
    tools.selectRow(3);
    ASSERT_EQ(tools.slider, (SliderSetting{-700.0, 700.0, 200.0}));
    long previous = 0;
    std::vector<Bitmap> seen;
    for (double v : {-700.0, -490.0, -200.0, -10.0, 0.0, 10.0, 200.0, 560.0, 700.0}) {
        tools.sliderChanged(v);
        main->runPending();
        const Bitmap shown = pixels(canvas.frontImgview->image());
        for (const Bitmap& earlier : seen)
            EXPECT_NE(shown, earlier) << "value " << v;
        if (!seen.empty()) {
            EXPECT_GT(test::redMinusBlue(shown), previous) << "value " << v;
        }
        previous = test::redMinusBlue(shown);
        seen.push_back(shown);
    }
}

// Each tool's slider, moved to its ends and past them: past an end the picture is the one
// at that end, and nothing fails.
TEST_F(EditorToolsTest, SliderValuesPastTheEndsChangeNothingFurther) {
    struct Case {
        int tool, target, row;
    };
    std::vector<Case> cases;
    for (int row = 0; row < 8; ++row)
        cases.push_back({EditorTools::adjustTool, foregroundTarget, row});
    for (int row : {1, 6, 14, 15})
        cases.push_back({EditorTools::filterTool, backgroundTarget, row});
    cases.push_back({EditorTools::blendTool, foregroundTarget, 3});
    ConsoleCapture console;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " row " << c.row);
        tools.ButtonSelection = c.tool;
        tools.imagSelection = c.target;
        tools.selectRow(c.row);
        const SliderSetting range = tools.slider;
        const Layer& layer =
            c.target == backgroundTarget ? *canvas.BackimgView : *canvas.frontImgview;
        auto shownAt = [&](double v) {
            tools.sliderChanged(v);
            waitUntilIdle();
            return std::make_pair(pixels(layer.image()), layer.opacity());
        };
        const auto low = shownAt(range.minimum), high = shownAt(range.maximum);
        for (double past : {range.minimum - 1, range.minimum - 1e9, double(-INFINITY)})
            EXPECT_EQ(shownAt(past), low) << past;
        for (double past : {range.maximum + 0.01, range.maximum + 1e9, double(INFINITY)})
            EXPECT_EQ(shownAt(past), high) << past;
        EXPECT_EQ(shownAt(NAN), high) << "NaN is no position";
        EXPECT_DOUBLE_EQ(tools.currentsliderValue, float(range.maximum));
    }
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
}

// The blurred foreground keeps covering the canvas: what is captured (and saved) shows none
// of the background at its edges.
TEST_F(EditorToolsTest, ABlurredLayerKeepsItsExtentOnTheCanvas) {
    auto flat = [](uint8_t r, uint8_t g, uint8_t b) {
        Bitmap bitmap(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = bitmap.row(y) + 4 * x;
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            }
        return Image::make(std::move(bitmap));
    };
    auto pixel = [](const Bitmap& b, int x, int y) {
        const uint8_t* p = b.row(y) + 4 * x;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    const ImagePtr red = flat(220, 20, 20), blue = flat(20, 40, 220);
    EditorCanvas flatCanvas{{390, 844}, red, blue};
    EditorTools flatTools{flatCanvas, red, blue};
    flatTools.ButtonSelection = EditorTools::filterTool;
    for (int target : {foregroundTarget, backgroundTarget}) {
        flatTools.imagSelection = target;
        flatTools.selectRow(13);
    }
    const ImagePtr blurred = flatCanvas.frontImgview->image();
    ASSERT_NE(blurred, blue);
    EXPECT_EQ(blurred->size(), blue->size());
    const ImagePtr shot = flatCanvas.capture(2.0);
    ASSERT_TRUE(shot && shot->bitmap());
    const Bitmap& b = *shot->bitmap();
    const auto middle = pixel(b, b.width() / 2, b.height() / 2);
    EXPECT_EQ(middle, (std::array<int, 4>{20, 40, 220, 255}));
    for (auto [x, y] : {std::pair{0, 0},
                        {b.width() - 1, 0},
                        {0, b.height() / 2},
                        {b.width() - 1, b.height() / 2},
                        {b.width() - 1, b.height() - 1}})
        EXPECT_EQ(pixel(b, x, y), middle) << x << "," << y;
}

TEST_F(EditorToolsTest, QuickSliderMovesLetTheLatestBlendLandLastAndSkipTheOnesBetween) {
    std::vector<double> landed;
    // The callback notes the opacity only once the photo has been replaced, so the list holds the
    // blends that have landed.
    tools.setLayersChanged([&] {
        if (canvas.frontImgview->image() != photo1)
            landed.push_back(canvas.frontImgview->opacity());
    });
    // The main queue is held, so the first blend cannot land before the later moves arrive.
    tools.sliderChanged(0.2);
    // The first blend is still on its way, so this value waits and is replaced by the 0.9 after
    // it.
    tools.sliderChanged(0.5);
    tools.sliderChanged(0.9);
    EXPECT_TRUE(landed.empty());
    waitUntilIdle();
    ASSERT_FALSE(landed.empty());
    // Checks the first and last entries and the absence of 0.5, and not the length, so further
    // notifications for the same blend do no harm.
    EXPECT_DOUBLE_EQ(landed.front(), 0.2);
    EXPECT_DOUBLE_EQ(landed.back(), 0.9);
    EXPECT_EQ(std::count(landed.begin(), landed.end(), 0.5), 0);
    double scale = DeviceProfile::current().scale;
    EXPECT_EQ(pixels(canvas.frontImgview->image()),
              pixels(BlendFilter().blendImage(photo1, photo1, 0, 0.9, scale)));
}

TEST_F(EditorToolsTest, AStraightRowsSliderMixesWithinOneLevelOfTheBlend) {
    tools.index = 2; // SCREEN
    double scale = DeviceProfile::current().scale;
    // The second value goes back down from the first, so the result may not depend on the blend
    // shown before.
    for (double v : {0.6, 0.25}) {
        tools.sliderChanged(v);
        waitUntilIdle();
        const Bitmap shown = pixels(canvas.frontImgview->image());
        const Bitmap blend = pixels(BlendFilter().blendImage(photo1, photo1, 2, v, scale));
        ASSERT_EQ(shown.width(), blend.width());
        int most = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int i = 0; i < shown.width() * 4; ++i)
                most = std::max(most, std::abs(int(shown.row(y)[i]) - int(blend.row(y)[i])));
        // The slider may mix the row's two rounded ends instead of blending anew, which can differ
        // from the direct blend by one level.
        EXPECT_LE(most, 1) << "opacity " << v;
        EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), v);
    }
}

TEST_F(EditorToolsTest, EachLayerBlendsOnItsOwnLane) {
    tools.sliderChanged(0.3); // foreground
    // A later move on the same layer would replace a waiting one. Here the target changes in
    // between, so both values have to land.
    tools.imagSelection = backgroundTarget;
    tools.sliderChanged(0.6);
    waitUntilIdle();
    EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), 0.3);
    EXPECT_DOUBLE_EQ(canvas.BackimgView->opacity(), 0.6);
}

TEST_F(EditorToolsTest, AFadingFilterRendersOncePerRowAndPhoto) {
    int changes = 0;
    tools.setLayersChanged([&] { ++changes; });
    tools.ButtonSelection = EditorTools::filterTool;
    tools.selectRow(13);
    ImagePtr blurred = canvas.frontImgview->image();
    // If the row had left the photo as it was, the comparison of objects below would prove
    // nothing.
    ASSERT_NE(blurred, photo1);
    for (double v : {0.1, 0.4, 0.7})
        tools.sliderChanged(v);
    EXPECT_EQ(canvas.frontImgview->image(), blurred) << "the same picture, not a new render";
    EXPECT_DOUBLE_EQ(canvas.frontImgview->opacity(), 0.7);
    // One change for choosing the row and one for each of the three slider moves: 1 + 3 = 4.
    EXPECT_EQ(changes, 4);
    // Another row renders afresh.
    tools.selectRow(6);
    EXPECT_NE(canvas.frontImgview->image(), blurred);
    EXPECT_EQ(pixels(canvas.frontImgview->image()), pixels(applyFilter(6, photo1)));
}

TEST_F(EditorToolsTest, PhotosWithoutPixelsLeaveTheLayersAlone) {
    EditorCanvas empty{{390, 844}, nullptr, nullptr};
    EditorTools blank{empty, nullptr, nullptr};
    blank.sliderChanged(0.5);
    blank.ButtonSelection = EditorTools::filterTool;
    // These rows take different ways through the tools: the plain ones, halftone at 14 and the
    // queued crystallize at 15.
    for (int row : {1, 6, 13, 14, 15})
        blank.selectRow(row);
    blank.ButtonSelection = EditorTools::adjustTool;
    blank.imagSelection = bothTargets;
    blank.selectRow(3);
    blank.sliderChanged(0.2);
    // waitUntilIdle() watches the fixture's own tools, so the loop is repeated here for the local
    // ones.
    for (int i = 0; i < 100 && !blank.idle(); ++i) {
        main->waitForTask(std::chrono::seconds(10));
        main->runPending();
    }
    EXPECT_TRUE(blank.idle());
    EXPECT_EQ(empty.BackimgView->image(), nullptr);
    EXPECT_EQ(empty.frontImgview->image(), nullptr);
}

// A picture whose pixels never come: every filter and blend of it yields nothing.
class BrokenSource : public ImageSource {
public:
    // Has the size of the fixture's photos, so the lack of pixels is the one thing that sets it
    // apart.
    Rect extent() const override { return {0, 0, 40, 30}; }
    std::optional<Bitmap> render(const Rect&) const override { return std::nullopt; }
};

TEST_F(EditorToolsTest, AToolThatGivesNoPictureLeavesTheLayerAndSaysSo) {
    const ImagePtr broken = Image::lazy(std::make_shared<BrokenSource>());
    ConsoleCapture console;
    // A second set of tools on the fixture's canvas, whose layers show good photos. A tool that
    // wrongly put an empty result on a layer would therefore be noticed.
    EditorTools failing{canvas, broken, broken};
    failing.ButtonSelection = EditorTools::filterTool;
    failing.imagSelection = backgroundTarget;
    for (int row : {1, 3, 13}) {
        failing.selectRow(row);
    }
    failing.ButtonSelection = EditorTools::adjustTool;
    failing.imagSelection = bothTargets;
    failing.selectRow(5);
    failing.ButtonSelection = EditorTools::blendTool;
    failing.imagSelection = foregroundTarget;
    failing.sliderChanged(0.5); // row 5 from the adjustment: a tinted blend
    failing.index = 2;
    failing.sliderChanged(0.6); // and a plain one
    for (int i = 0; i < 100 && !failing.idle(); ++i) {
        main->waitForTask(std::chrono::seconds(10));
        main->runPending();
    }
    EXPECT_EQ(canvas.BackimgView->image(), photo0);
    EXPECT_EQ(canvas.frontImgview->image(), photo1);
    const auto lines = console.lines();
    // Three filter rows give three lines, the adjustment gives one for each of the two layers, and
    // the two blends add two: 3 + 2 + 2 = 7.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Photo editor: the tool gave no picture; the layer keeps the one it had"),
              7);
}

// Each tool's work, noted as it is asked for, renders again to the very picture the tool
// showed, with the layer's opacity.
TEST_F(EditorToolsTest, ALayersStateRendersAgainToThePictureTheToolShowed) {
    struct Case {
        const char* name;
        int tool, target, row;
        std::optional<double> slider;
        LayerLook::Kind kind;
    };
    const Case cases[] = {
        {"blend row", EditorTools::blendTool, foregroundTarget, 6, std::nullopt,
         LayerLook::Kind::Blend},
        {"straight blend slider", EditorTools::blendTool, backgroundTarget, 0, 0.3,
         LayerLook::Kind::Blend},
        {"filter row", EditorTools::filterTool, foregroundTarget, 5, std::nullopt,
         LayerLook::Kind::Filter},
        {"filter slider", EditorTools::filterTool, foregroundTarget, 5, 0.4,
         LayerLook::Kind::Filter},
        {"sepia slider", EditorTools::filterTool, backgroundTarget, 1, -0.7,
         LayerLook::Kind::Sepia},
        {"halftone", EditorTools::filterTool, backgroundTarget, 14, 4.0, LayerLook::Kind::Halftone},
        {"crystallize", EditorTools::filterTool, backgroundTarget, 15, 9.0,
         LayerLook::Kind::Crystallize},
        {"adjust slider", EditorTools::adjustTool, foregroundTarget, 3, 0.8,
         LayerLook::Kind::Adjustment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorCanvas fresh{{390, 844}, photo0, photo1};
        EditorTools made{fresh, photo0, photo1};
        made.ButtonSelection = c.tool;
        made.imagSelection = c.target;
        made.selectRow(c.row);
        if (c.slider) made.sliderChanged(*c.slider);
        const LayerState planned = made.state(c.target);
        for (int i = 0; i < 100 && !made.idle(); ++i) {
            main->waitForTask(std::chrono::seconds(10));
            main->runPending();
        }
        const Layer& layer =
            c.target == backgroundTarget ? *fresh.BackimgView : *fresh.frontImgview;
        EXPECT_EQ(made.state(c.target), planned) << "known before the work has landed";
        EXPECT_EQ(planned.look.kind, c.kind);
        EXPECT_EQ(planned.look,
                  c.target == backgroundTarget ? made.backgroundLook() : made.foregroundLook());
        EXPECT_EQ(planned.opacity, layer.opacity());
        // Another editor's layer, brought to the state from its photo.
        const LayerState untouched =
            made.state(c.target == backgroundTarget ? foregroundTarget : backgroundTarget);
        c.target == backgroundTarget ? tools.restore(planned, untouched)
                                     : tools.restore(untouched, planned);
        waitUntilIdle(); // a blend lands from its lane
        const Layer& again =
            c.target == backgroundTarget ? *canvas.BackimgView : *canvas.frontImgview;
        EXPECT_EQ(pixels(again.image()), pixels(layer.image()));
        EXPECT_EQ(again.opacity(), layer.opacity());
        EXPECT_EQ(tools.state(c.target), planned);
        EXPECT_EQ(c.target == backgroundTarget ? tools.backgroundLook() : tools.foregroundLook(),
                  planned.look)
            << "the saved picture replays what the canvas shows";
        // And back to the photo itself.
        tools.restore({}, {});
        waitUntilIdle();
        EXPECT_EQ(canvas.BackimgView->image(), photo0);
        EXPECT_EQ(canvas.frontImgview->image(), photo1);
    }
}

TEST_F(EditorToolsTest, ClearingAndFadingALayerAreNotedInItsState) {
    tools.setOpacity(foregroundTarget, 0.7);
    tools.clearLayer(backgroundTarget);
    EXPECT_EQ(tools.state(foregroundTarget), (LayerState{{}, false, 0.7}));
    EXPECT_TRUE(tools.state(backgroundTarget).empty);
    EXPECT_EQ(canvas.BackimgView->image(), nullptr);
    tools.restore({}, {});
    EXPECT_EQ(canvas.BackimgView->image(), photo0);
    EXPECT_EQ(canvas.frontImgview->opacity(), 1.0);
}

} // namespace
} // namespace duet
