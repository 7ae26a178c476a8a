// The editor's filter and adjustment operations, the slider table and the cell thumbnails.
#include "UsedAtExit.h"
#include "photo/Adjustments.h"
#include "photo/FilterPipeline.h"
#include "photo/ToolSliders.h"
#include "photo/ToolThumbnails.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

ImagePtr pipelinePhoto(double scale = 1.0, ImageOrientation o = ImageOrientation::Up) {
    Bitmap b(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 15), p[2] = uint8_t((x * y) % 256),
            p[3] = 255;
        }
    return Image::make(std::move(b), scale, o);
}

TEST(FilterPipeline, RowZeroReturnsTheVeryPictureItWasGiven) {
    auto p = pipelinePhoto();
    EXPECT_EQ(applyFilter(0, p), p);
}

TEST(FilterPipeline, EveryRowKeepsTheSourcesScaleAndOrientation) {
    auto p = pipelinePhoto(2.0, ImageOrientation::Right);
    for (int row = 1; row < 16; ++row) {
        auto out = applyFilter(row, p);
        ASSERT_TRUE(out) << row;
        EXPECT_FALSE(out->isLazy()) << row;
        EXPECT_EQ(out->scale(), 2.0) << row;
        EXPECT_EQ(out->orientation(), ImageOrientation::Right) << row;
        // The blur too: a blurred layer keeps its extent.
        EXPECT_EQ(out->size(), p->size()) << row;
    }
    auto sepia = applySepia(p, 0.5);
    ASSERT_TRUE(sepia);
    EXPECT_EQ(sepia->orientation(), ImageOrientation::Right);
}

TEST(FilterPipeline, NothingToFilterYieldsNothing) {
    EXPECT_EQ(applyFilter(3, nullptr), nullptr);
    EXPECT_EQ(applyFilter(16, pipelinePhoto()), nullptr);
    EXPECT_EQ(applySepia(nullptr, 1.0), nullptr);
    EXPECT_EQ(applyWidthFilter("CINoSuchFilter", pipelinePhoto(), 4), nullptr);
    EXPECT_EQ(applyWidthFilter("CISepiaTone", pipelinePhoto(), 4), nullptr) << "sepia has no width";
    EXPECT_EQ(applyCrystallize(nullptr, 4), nullptr);
}

TEST(FilterPipeline, WidthFilterAndCrystallizeWrapTheLazyOutput) {
    auto p = pipelinePhoto(3.0, ImageOrientation::Down);
    for (const auto& out : {applyWidthFilter("CICMYKHalftone", p, 6), applyCrystallize(p, 5)}) {
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->isLazy());
        EXPECT_EQ(out->scale(), 1.0);
        EXPECT_EQ(out->orientation(), ImageOrientation::Up);
        EXPECT_EQ(out->pixelWidth(), 24);
        ASSERT_TRUE(out->bitmap());
    }
}

TEST(FilterPipeline, AdjustmentsShowOnTheLayerWithTheSourcesScaleAndOrientation) {
    auto p = pipelinePhoto(2.0, ImageOrientation::Left);
    for (int row = 0; row < 8; ++row) {
        auto layer = Layer::make(Rect(0, 0, 10, 10));
        SliderSetting start = adjustSliderSetting(row, foregroundTarget);
        applyAdjustment(row, *layer, p, start.maximum);
        ASSERT_TRUE(layer->image()) << row;
        EXPECT_EQ(layer->image()->scale(), 2.0) << row;
        EXPECT_EQ(layer->image()->orientation(), ImageOrientation::Left) << row;
        EXPECT_NE(*layer->image()->bitmap(), *p->bitmap())
            << "row " << row << " changes the picture";
    }
}

TEST(FilterPipeline, AnAdjustmentThatYieldsNothingLeavesTheLayer) {
    auto before = pipelinePhoto();
    auto layer = Layer::make(Rect(0, 0, 10, 10), before);
    applyBrightness(*layer, nullptr, 0.5);
    applyAdjustment(8, *layer, pipelinePhoto(), 0.5);
    EXPECT_EQ(layer->image(), before);
}

// A full-size render for a save runs on the pool and may still be going when the person quits:
// the adjustment table and the lengths it scales stay whole through the exit handlers.
TEST(FilterPipeline, AFullSizeAdjustmentOutlivesTheExitHandlers) {
    const ImagePtr photo = pipelinePhoto();
    EXPECT_EXIT(test::useAgainAtExit([photo] { adjustedImage(4, photo, 0.5, 3.0); }),
                ::testing::ExitedWithCode(0), "");
}

TEST(ToolSliders, FilterAndAdjustRowsSetTheirRanges) {
    // The same row can need another range for another target: filter row 14 goes up to 25.0 on the
    // background but to 0.8 on the foreground.
    struct Case {
        bool adjust;
        int row, target;
        SliderSetting want;
    } cases[] = {
        {false, 3, backgroundTarget, {0.0, 0.8, 0.5}},
        {false, 14, backgroundTarget, {0.0, 25.0, 10.0}},
        {false, 14, foregroundTarget, {0.0, 0.8, 0.5}},
        {false, 15, backgroundTarget, {0.0, 20.0, 5.0}},
        {false, 15, bothTargets, {0.0, 0.8, 0.5}},
        {false, 1, backgroundTarget, {-2.0, 1.0, 0.0}},
        {true, 0, backgroundTarget, {-2.0, 0.5, 0.0}},
        {true, 0, bothTargets, {0.0, 1.0, 0.5}},
        {true, 1, backgroundTarget, {0.0, 4.0, 1.0}},
        {true, 3, foregroundTarget, {-700.0, 700.0, 200.0}},
        {true, 5, foregroundTarget, {0.0, 2.0, 0.6}},
        {true, 6, bothTargets, {-2.14, 2.14, 0.0}},
        {true, 7, backgroundTarget, {0.0, 3.0, 1.0}},
    };
    for (const auto& c : cases) {
        SliderSetting got =
            c.adjust ? adjustSliderSetting(c.row, c.target) : filterSliderSetting(c.row, c.target);
        EXPECT_EQ(got, c.want) << (c.adjust ? "adjust " : "filter ") << c.row << " on " << c.target;
    }
}

TEST(ToolThumbnails, CellsShowTheModelThroughEachTool) {
    ImagePtr model = ToolThumbnails::model();
    ASSERT_TRUE(model) << "the resource ModelThumbnail";
    EXPECT_EQ(ToolThumbnails::filterThumbnail(0, 0.5), model);
    auto halftone = ToolThumbnails::filterThumbnail(14, 0.5);
    ASSERT_TRUE(halftone);
    EXPECT_TRUE(halftone->isLazy());
    EXPECT_TRUE(ToolThumbnails::filterThumbnail(15, 0.5)->isLazy());
    auto sepia = ToolThumbnails::filterThumbnail(1, 0.0);
    ASSERT_TRUE(sepia);
    // The two pictures are made separately, so their pixels are compared. The cell's value reaches
    // the filter unchanged, even at 0.0.
    EXPECT_EQ(*sepia->bitmap(), *applySepia(model, 0.0)->bitmap()) << "at the stored value";
    EXPECT_TRUE(ToolThumbnails::blendThumbnail(3, 0.5));
}

} // namespace
} // namespace duet
