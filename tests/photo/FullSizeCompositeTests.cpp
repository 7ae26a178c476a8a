// The saved picture: the canvas's layers rendered again at the background photo's pixel
// size, which shrunk to the canvas's size looks like the canvas itself.
#include "ManualMainQueue.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FilterPipeline.h"
#include "photo/FullSizeComposite.h"
#include "photo/ViewSizePhoto.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/ImageResize.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace duet {
namespace {

// A camera-sized photo without fine detail: soft waves of colour, opaque.
ImagePtr photo(int width, int height, double seed) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b.row(y);
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            row[4 * x + 0] = uint8_t(128 + 100 * std::sin(6.0 * u + seed));
            row[4 * x + 1] = uint8_t(128 + 90 * std::cos(5.0 * v + 2 * seed));
            row[4 * x + 2] = uint8_t(128 + 80 * std::sin(4.0 * (u + v) + seed));
            row[4 * x + 3] = 255;
        }
    }
    return Image::make(std::move(b));
}

double psnr(const Bitmap& a, const Bitmap& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    if (a.width() != b.width() || a.height() != b.height()) return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < 4 * a.width(); ++i) {
            const double d = double(a.row(y)[i]) - double(b.row(y)[i]);
            sum += d * d;
        }
    const double mse = sum / (4.0 * a.width() * a.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The editor's canvas on a phone with its working copies, and the tools on them.
struct Editor {
    Editor(ImagePtr full0, ImagePtr full1)
        : original0(std::move(full0)), original1(std::move(full1)) {
        EditorCanvas layout(root, original0, original1);
        const Size points = layout.Backgroundview2images->boundsSize();
        working0 = viewSizePhoto(original0, points, 3.0);
        working1 = viewSizePhoto(original1, points, 3.0);
        canvas = std::make_unique<EditorCanvas>(root, working0, working1);
        tools = std::make_unique<EditorTools>(*canvas, working0, working1);
    }

    void settle() {
        for (int i = 0; i < 100 && !tools->idle(); ++i) {
            main->waitForTask(std::chrono::seconds(10));
            main->runPending();
        }
        ASSERT_TRUE(tools->idle());
    }
    void choose(int tool, int target, int row, std::optional<double> slider = std::nullopt) {
        tools->ButtonSelection = tool;
        tools->imagSelection = target;
        tools->selectRow(row);
        if (slider) tools->sliderChanged(*slider);
        settle();
    }
    void zoom(double s, Point move) {
        PinchGesture pinch{PinchGesture::State::Began, s};
        canvas->handlePinch(pinch);
        PanGesture pan{move};
        canvas->handlePan(pan);
    }
    FullSizeComposite fullSize() const {
        return FullSizeComposite(*canvas, {original0, working0, tools->backgroundLook()},
                                 {original1, working1, tools->foregroundLook()});
    }
    // The full-size result shrunk to the canvas capture's pixels, against that capture.
    double psnrAgainstTheCanvas(const ImagePtr& full) const {
        ImagePtr shown = canvas->capture(3.0);
        ImagePtr shrunk = resizedImage(*full, shown->pixelWidth(), shown->pixelHeight());
        return psnr(*shrunk->bitmap(), *shown->bitmap());
    }

    test::ManualMainQueue main;
    const Size root{390, 844};
    ImagePtr original0, original1, working0, working1;
    std::unique_ptr<EditorCanvas> canvas;
    std::unique_ptr<EditorTools> tools;
};

TEST(FullSizeCompositeTest, ATwelveMegapixelPairIsSavedAtTheBackgroundsPixelsAsTheCanvasShowsIt) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    Editor editor(photo(4000, 3000, 0.3), photo(3000, 4000, 1.7));
    editor.choose(EditorTools::blendTool, backgroundTarget, 1, 0.8); // multiply
    editor.choose(EditorTools::filterTool, foregroundTarget, 1);     // sepia at its default
    editor.tools->sliderChanged(0.7);                                // fades the foreground
    editor.zoom(1.6, {25, -30});
    FullSizeComposite composite = editor.fullSize();
    EXPECT_EQ(composite.pixelSize(), (Size{4000, 3000}));
    auto full = composite.render();
    ASSERT_TRUE(full.ok()) << full.error().description;
    EXPECT_EQ((*full)->pixelWidth(), 4000);
    EXPECT_EQ((*full)->pixelHeight(), 3000);
    EXPECT_NEAR((*full)->size().width, editor.canvas->BackimgView->boundsSize().width, 1e-9)
        << "the canvas's points at the photo's resolution";
    EXPECT_GE(editor.psnrAgainstTheCanvas(*full), 35);
}

// Every look without a fine pattern: blends, filters (the blur and the sharpening with their
// radii grown), adjustments, on either layer.
TEST(FullSizeCompositeTest, EachLookAtFullSizeShrinksToTheCanvasCapture) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    struct Case {
        const char* name;
        int tool, target, row;
        std::optional<double> slider;
    };
    const Case cases[] = {
        {"screen on the background", EditorTools::blendTool, backgroundTarget, 2, 0.6},
        {"colour tint on the foreground", EditorTools::blendTool, foregroundTarget, 12, 0.4},
        {"lighter", EditorTools::blendTool, foregroundTarget, 15, 0.5},
        {"sepia slider", EditorTools::filterTool, backgroundTarget, 1, -1.0},
        {"chrome", EditorTools::filterTool, foregroundTarget, 3, std::nullopt},
        {"median", EditorTools::filterTool, foregroundTarget, 11, std::nullopt},
        {"gaussian blur", EditorTools::filterTool, foregroundTarget, 13, std::nullopt},
        {"gaussian blur behind", EditorTools::filterTool, backgroundTarget, 13, std::nullopt},
        {"sharpness", EditorTools::adjustTool, bothTargets, 4, 30.0},
        {"vignette", EditorTools::adjustTool, foregroundTarget, 7, 2.0},
        {"warmth", EditorTools::adjustTool, backgroundTarget, 3, 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor(photo(1600, 1200, 0.9), photo(1200, 1600, 2.1));
        editor.choose(c.tool, c.target, c.row, c.slider);
        editor.zoom(1.3, {-10, 15});
        auto full = editor.fullSize().render();
        ASSERT_TRUE(full.ok()) << full.error().description;
        EXPECT_EQ((*full)->pixelWidth(), 1600);
        EXPECT_GE(editor.psnrAgainstTheCanvas(*full), 35);
    }
}

TEST(FullSizeCompositeTest, PatternsKeepTheirSizeRelativeToThePicture) {
    // A halftone's dots and crystallize's cells are as many across the picture at any size.
    ImagePtr small = photo(300, 200, 0.4), large = photo(1200, 800, 0.4);
    for (auto make : std::initializer_list<std::function<ImagePtr(const ImagePtr&, double)>>{
             [](const ImagePtr&p, double r) { return applyWidthFilter("CICMYKHalftone", p, 8, r); },
             [](const ImagePtr&p, double r) { return applyCrystallize(p, 12, r); }}) {
        ImagePtr view = make(small, 1.0), full = make(large, 4.0);
        ASSERT_TRUE(view && full);
        ImagePtr shrunk = resizedImage(*full, view->pixelWidth(), view->pixelHeight());
        EXPECT_GE(psnr(*shrunk->bitmap(), *view->bitmap()), 20) << "the same pattern, finer";
        // Unscaled, the pattern is four times as fine and no longer matches.
        ImagePtr unscaled =
            resizedImage(*make(large, 1.0), view->pixelWidth(), view->pixelHeight());
        EXPECT_LT(psnr(*unscaled->bitmap(), *view->bitmap()),
                  psnr(*shrunk->bitmap(), *view->bitmap()));
    }
}

TEST(FullSizeCompositeTest, BlurAndSharpeningRadiiGrowWithTheResolution) {
    // Two resolutions of one photo: with the radius grown the results agree once shrunk,
    // without it the larger one is blurred or sharpened too little.
    ImagePtr small = photo(400, 300, 1.1), large = photo(1600, 1200, 1.1);
    for (int row : {13}) {
        ImagePtr view = applyFilter(row, small);
        ImagePtr grown =
            resizedImage(*applyFilter(row, large, 4.0), view->pixelWidth(), view->pixelHeight());
        ImagePtr same =
            resizedImage(*applyFilter(row, large, 1.0), view->pixelWidth(), view->pixelHeight());
        EXPECT_GE(psnr(*grown->bitmap(), *view->bitmap()), 35);
        EXPECT_GT(psnr(*grown->bitmap(), *view->bitmap()), psnr(*same->bitmap(), *view->bitmap()));
    }
}

TEST(FullSizeCompositeTest, ALayerTakenOutStaysEmptyAndAPhotoWithoutPixelsIsAnError) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    Editor editor(photo(800, 600, 0.2), photo(600, 800, 0.8));
    editor.canvas->frontImgview->setImage(nullptr); // the replace strip took photo 1 out
    auto full = editor.fullSize().render();
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(*(*full)->bitmap(), *editor.original0->bitmap())
        << "the background alone, at its own pixels";

    // A photo whose pixels cannot be had at full size (a file gone bad since it was opened)
    // is an error to report, not a crash or an empty picture.
    struct Broken : ImageSource {
        Rect extent() const override { return {0, 0, 800, 600}; }
        std::optional<Bitmap> render(const Rect&) const override { return std::nullopt; }
    };
    FullSizeComposite composite(*editor.canvas,
                                {Image::lazy(std::make_shared<Broken>()), editor.working0, {}},
                                {editor.original1, editor.working1, {}});
    auto refused = composite.render();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().description, "A layer's look gave no picture at full size");
}

// A photo's stored rows handed over top to bottom, as a decoder does.
FullSizeComposite::PhotoRows rowsOf(const ImagePtr& photo) {
    auto pixels = photo->bitmap();
    auto next = std::make_shared<int>(0);
    return {pixels->width(), pixels->height(), [pixels, next](uint8_t* const* rows, int count) {
                for (int i = 0; i < count; ++i, ++*next)
                    std::memcpy(rows[i], pixels->row(*next), size_t(pixels->width()) * 4);
                return success();
            }};
}

// The bands renderInBands hands over, gathered into one picture.
Bitmap renderedInBands(const FullSizeComposite& composite, const ImagePtr& background,
                       const ImagePtr& foreground, int bandRows) {
    const Size size = composite.pixelSize();
    Bitmap out(int(size.width), int(size.height));
    int next = 0;
    Status s = composite.renderInBands(
        rowsOf(background), rowsOf(foreground),
        [&](const uint8_t* const* rows, int count) {
            for (int i = 0; i < count; ++i, ++next)
                std::memcpy(out.row(next), rows[i], size_t(out.width()) * 4);
            return success();
        },
        bandRows);
    EXPECT_TRUE(s.ok()) << s.error().description;
    EXPECT_EQ(next, out.height()) << "every row handed over once";
    return out;
}

TEST(FullSizeCompositeBandsTest, BandsGiveTheWholePicturesPixels) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    struct Case {
        const char* name;
        int tool, target, row;
        std::optional<double> slider;
        double zoom;
        Point move;
        int bandRows;
        double foregroundOpacity = 1;
    };
    const Case cases[] = {
        {"multiply, the foreground zoomed",
         EditorTools::blendTool,
         backgroundTarget,
         1,
         1.0,
         1.5,
         {0, 0},
         64},
        {"zoomed past the top left edge",
         EditorTools::blendTool,
         backgroundTarget,
         2,
         1.0,
         1.5,
         {-120, -90},
         37},
        {"shrunk and moved past the bottom",
         EditorTools::filterTool,
         foregroundTarget,
         1,
         0.5,
         0.45,
         {40, 150},
         64},
        {"chrome behind, bands of one row",
         EditorTools::filterTool,
         backgroundTarget,
         3,
         std::nullopt,
         1.2,
         {5, -7},
         1},
        {"brightness on both, faded in front",
         EditorTools::adjustTool,
         bothTargets,
         0,
         0.2,
         2.5,
         {-30, 60},
         100,
         0.6},
        {"screen in front, moved past the top",
         EditorTools::blendTool,
         foregroundTarget,
         2,
         1.0,
         1.7,
         {-20, -200},
         64},
        {"gaussian blur in front",
         EditorTools::filterTool,
         foregroundTarget,
         13,
         std::nullopt,
         1.4,
         {30, -60},
         64},
        {"median behind",
         EditorTools::filterTool,
         backgroundTarget,
         11,
         std::nullopt,
         0.8,
         {-15, 90},
         37},
        {"sharpness on both", EditorTools::adjustTool, bothTargets, 4, 30.0, 1.3, {0, 0}, 128},
        {"one band for the whole picture",
         EditorTools::adjustTool,
         foregroundTarget,
         5,
         1.4,
         1.1,
         {3, 3},
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Odd sizes, so the last band is a short one and the foreground is not the
        // background's shape.
        Editor editor(photo(1201, 901, 0.9), photo(1000, 1333, 2.1));
        editor.choose(EditorTools::filterTool, foregroundTarget, 1); // sepia in front
        editor.choose(c.tool, c.target, c.row, c.slider);
        editor.zoom(c.zoom, c.move);
        editor.canvas->frontImgview->setOpacity(c.foregroundOpacity);
        FullSizeComposite composite = editor.fullSize();
        ASSERT_TRUE(composite.drawsInBands());
        auto whole = composite.render();
        ASSERT_TRUE(whole.ok()) << whole.error().description;
        Bitmap banded = renderedInBands(composite, editor.original0, editor.original1, c.bandRows);
        EXPECT_TRUE(banded == *(*whole)->bitmap());
    }
}

TEST(FullSizeCompositeBandsTest, LooksThatNeedTheWholePictureAreLeftToIt) {
    DeviceProfile::setCurrent(DeviceProfile::phone());
    struct Case {
        const char* name;
        int tool, target, row;
        std::optional<double> slider;
        double backgroundOpacity = 1;
    };
    const Case cases[] = {
        {"crystallize behind", EditorTools::filterTool, backgroundTarget, 15, std::nullopt},
        {"a tinted blend behind", EditorTools::blendTool, backgroundTarget, 4, 0.7},
        {"a tinted blend in front", EditorTools::blendTool, foregroundTarget, 12, 0.4},
        {"a faded background", EditorTools::blendTool, backgroundTarget, 1, 0.5, 0.5},
        {"halftone", EditorTools::filterTool, foregroundTarget, 14, std::nullopt},
        {"vignette", EditorTools::adjustTool, foregroundTarget, 7, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor editor(photo(400, 300, 0.9), photo(300, 400, 2.1));
        editor.choose(c.tool, c.target, c.row, c.slider);
        editor.canvas->BackimgView->setOpacity(c.backgroundOpacity);
        FullSizeComposite composite = editor.fullSize();
        EXPECT_FALSE(composite.drawsInBands());
        EXPECT_FALSE(composite
                         .renderInBands(rowsOf(editor.original0), rowsOf(editor.original1),
                                        [](const uint8_t* const*, int) { return success(); })
                         .ok());
    }
    // A foreground larger than the result can show is reduced first, which needs it whole.
    Editor larger(photo(400, 300, 0.9), photo(1600, 1200, 2.1));
    EXPECT_FALSE(larger.fullSize().drawsInBands());
}

} // namespace
} // namespace duet
