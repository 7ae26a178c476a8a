/*
 * Renders the generated scenes and judges them by pixel statistics, since no reference pictures
 * are kept here. A parameterized test builds each scene through a type-erased factory, measures
 * brightness and contrast with tones(), and renders a second time to prove the output repeats. A
 * separate test renders the balloon scene at its default size and counts dark, bright and strongly
 * coloured pixels.
 */
#include "resources/generator/AlpineLakeScene.h"
#include "resources/generator/AuroraValleyScene.h"
#include "resources/generator/DesertDunesScene.h"
#include "resources/generator/HotAirBalloonScene.h"
#include "resources/generator/LavenderFieldScene.h"
#include "resources/generator/MistyForestScene.h"
#include "resources/generator/OceanSunsetScene.h"
#include "resources/generator/TropicalBeachScene.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace duet::resgen {
namespace {

struct SceneCase {
    std::string name;
    std::function<std::unique_ptr<SceneRenderer>(int, int)> make;
    int width, height; // a small size of the scene's own shape
};

// Hides the concrete scene type behind a SceneRenderer pointer, so scenes of different classes fit
// the same std::function field and run through one test body.
template <typename Scene> auto factory() {
    return [](int w, int h) -> std::unique_ptr<SceneRenderer> {
        return std::make_unique<Scene>(w, h);
    };
}

struct Tones {
    double mean = 0, spread = 0;
};

// Finds mean and standard deviation in one pass from the sum and the sum of squares. For two
// pixels of luma 0 and 100 the mean is 50, the mean square 5000, and the spread sqrt(5000 - 2500)
// = 50.
Tones tones(const Bitmap& bitmap) {
    double sum = 0, sum2 = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = bitmap.row(y) + 4 * x;
            // The weights add up to 1, so luma stays within 0 to 255 like the channels it is made
            // from.
            double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += l, sum2 += l * l;
        }
    double n = double(bitmap.width()) * bitmap.height();
    Tones t;
    t.mean = sum / n;
    // On a flat picture rounding can push the difference slightly below zero, and sqrt would then
    // return NaN; the clamp prevents that.
    t.spread = std::sqrt(std::max(0.0, sum2 / n - t.mean * t.mean));
    return t;
}

class SceneTest : public testing::TestWithParam<SceneCase> {};

// Scenes are drawn in proportion to their size, so a small render shows the same picture
// and keeps the test quick.
TEST_P(SceneTest, RendersTheSameOpaqueVariedPictureEveryTime) {
    const SceneCase& c = GetParam();
    auto scene = c.make(c.width, c.height);
    Bitmap first = scene->render();
    ASSERT_EQ(first.width(), c.width);
    ASSERT_EQ(first.height(), c.height);
    EXPECT_TRUE(first.isOpaque());
    Tones t = tones(first);
    EXPECT_GT(t.spread, 12.0);
    EXPECT_GT(t.mean, 25.0);
    EXPECT_LT(t.mean, 225.0);
    // The second picture comes from a newly built renderer, so nothing kept in the first one can
    // make the two agree.
    EXPECT_TRUE(c.make(c.width, c.height)->render() == first) << "not deterministic";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneTest,
    testing::Values(SceneCase{"AlpineLake", factory<AlpineLakeScene>(), 200, 150},
                    SceneCase{"AuroraValley", factory<AuroraValleyScene>(), 150, 200},
                    SceneCase{"DesertDunes", factory<DesertDunesScene>(), 200, 150},
                    SceneCase{"LavenderField", factory<LavenderFieldScene>(), 200, 150},
                    SceneCase{"MistyForest", factory<MistyForestScene>(), 150, 200},
                    SceneCase{"OceanSunset", factory<OceanSunsetScene>(), 200, 150},
                    SceneCase{"TropicalBeach", factory<TropicalBeachScene>(), 150, 200},
                    SceneCase{"HotAirBalloon", factory<HotAirBalloonScene>(), 60, 60}),
    [](const auto& info) { return info.param.name; });

TEST(HotAirBalloonSceneTest, ShowsSaturatedColoursAndAFullTonalRange) {
    // The editor previews every blend mode and filter on this picture, so it needs strong
    // colour as well as deep shadows and bright highlights.
    Bitmap bitmap = HotAirBalloonScene().render();
    // The loops below use a fixed 300 by 300, so a different size has to stop the test before any
    // pixel is read.
    ASSERT_EQ(bitmap.width(), 300);
    ASSERT_EQ(bitmap.height(), 300);
    int dark = 0, bright = 0, saturated = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint8_t* p = bitmap.row(y) + 4 * x;
            int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            // A pixel counts as dark when its strongest channel is below 50, as bright when its
            // weakest is above 220, and as saturated when the two lie more than 150 apart: (200,
            // 40, 60) gives 160 and counts.
            dark += hi < 50;
            bright += lo > 220;
            saturated += hi - lo > 150;
        }
    EXPECT_GT(dark, 300);
    EXPECT_GT(bright, 300);
    // 9000 is a tenth of the 90000 pixels; the dark and bright limits of 300 are a third of one
    // percent.
    EXPECT_GT(saturated, 9000);
}

} // namespace
} // namespace duet::resgen
