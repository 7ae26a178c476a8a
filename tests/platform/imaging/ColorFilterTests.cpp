// The per-pixel colour filters, each by its defining property.
#include "FilterFixtures.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/SrgbTransfer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace duet {
namespace {

using test::filtered;
using test::gradientPicture;
using test::maxDifference;
using test::pixelAt;
using test::Rgba;

// Renders small pictures through the named colour filters and checks a property of each result
// instead of comparing with stored images. Neutral settings must give the input back, grey looks
// must have equal channels, and colour looks must shift colours in the expected direction while
// keeping alpha. Exposure, tone curve and colour controls are checked against values worked out by
// hand or with the sRGB helpers. Most tests go through the filtered fixture, which sets parameters
// over the filter's defaults and hands back an empty bitmap on failure.
struct NeutralCase {
    const char* name;
    std::vector<std::pair<std::string, FilterValue>> params;
};

TEST(ColorFilterTest, NeutralParametersLeaveThePictureAlone) {
    // An empty list checks that the filter's defaults are neutral. The others reach neutral by a
    // setting: zero strength, a full turn of hue either way, or a source neutral equal to its
    // target, which leaves nothing to convert.
    const NeutralCase cases[] = {
        {"CIColorControls", {}},
        {"CISepiaTone", {{kCIInputIntensityKey, 0.0}}},
        {"CIExposureAdjust", {{kCIInputEVKey, 0.0}}},
        {"CIHueAdjust", {}},
        {"CIHueAdjust", {{kCIInputAngleKey, 2 * M_PI}}},
        {"CIHueAdjust", {{kCIInputAngleKey, -2 * M_PI}}},
        {"CITemperatureAndTint", {}},
        {"CITemperatureAndTint",
         {{"inputNeutral", FilterVector{4000, 20}},
          {"inputTargetNeutral", FilterVector{4000, 20}}}},
        {"CIVignette", {}},
        {"CIUnsharpMask", {{kCIInputIntensityKey, 0.0}}},
        {"CIGaussianBlur", {{kCIInputRadiusKey, 0.0}}},
        {"CIColorCubeWithColorSpace", {}},
    };
    auto input = gradientPicture();
    for (const auto& c : cases) {
        Bitmap out = filtered(c.name, input, c.params);
        // Linear-light filters pass through 8-bit decoding and encoding; one level is rounding.
        EXPECT_LE(maxDifference(out, *input->bitmap()), 1) << c.name;
    }
}

TEST(ColorFilterTest, MonochromeLooksHaveNoColour) {
    auto input = gradientPicture();
    for (const char* name :
         {"CIPhotoEffectMono", "CIPhotoEffectNoir", "CIPhotoEffectTonal", "CIMinimumComponent"}) {
        Bitmap out = filtered(name, input);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                Rgba p = pixelAt(out, x, y);
                // Exact equality holds for the translucent pixels too, because equal channels
                // multiplied by the same alpha stay equal.
                ASSERT_EQ(p[0], p[1]) << name << " at " << x << "," << y;
                ASSERT_EQ(p[1], p[2]) << name << " at " << x << "," << y;
                ASSERT_EQ(p[3], pixelAt(*input->bitmap(), x, y)[3]) << name;
            }
    }
}

TEST(ColorFilterTest, MinimumComponentTakesTheSmallestChannel) {
    auto input = test::pictureOf(1, 1, [](int, int) { return Rgba{200, 90, 140, 255}; });
    EXPECT_EQ(pixelAt(filtered("CIMinimumComponent", input), 0, 0), (Rgba{90, 90, 90, 255}));
}

TEST(ColorFilterTest, ColourLooksChangeColourAndKeepAlpha) {
    auto input = gradientPicture();
    for (const char* name : {"CIPhotoEffectChrome", "CIPhotoEffectFade", "CIPhotoEffectInstant",
                             "CIPhotoEffectProcess", "CIPhotoEffectTransfer", "CISepiaTone"}) {
        Bitmap out = filtered(name, input);
        // Without this a filter that returned its input would pass the alpha checks below.
        EXPECT_GT(maxDifference(out, *input->bitmap()), 10) << name;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                Rgba p = pixelAt(out, x, y);
                ASSERT_EQ(p[3], pixelAt(*input->bitmap(), x, y)[3]) << name;
                ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << name << ": premultiplied";
            }
    }
}

// How far a colour is from grey: what a saturated look raises and a faded one lowers.
int chroma(Rgba p) {
    // The channels are widened to int before the subtraction. The muted colour below, 150, 110,
    // 90, gives 150 - 90 = 60, and a grey gives 0.
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

TEST(ColorFilterTest, LooksDoWhatTheirNamesSay) {
    auto one = [](Rgba p) { return test::pictureOf(1, 1, [p](int, int) { return p; }); };
    // Grey and black have equal channels, so a difference between channels in the result can only
    // come from the look itself.
    const Rgba muted{150, 110, 90, 255}, grey{128, 128, 128, 255}, black{0, 0, 0, 255};
    auto look = [](const char* name, const ImagePtr& in) {
        return pixelAt(filtered(name, in), 0, 0);
    };

    EXPECT_GT(chroma(look("CIPhotoEffectChrome", one(muted))), chroma(muted)) << "vivid";
    EXPECT_LT(chroma(look("CIPhotoEffectFade", one(muted))), chroma(muted)) << "washed out";
    EXPECT_GT(look("CIPhotoEffectFade", one(black))[0], 20) << "lifted blacks";
    Rgba instant = look("CIPhotoEffectInstant", one(grey));
    EXPECT_GT(instant[0], instant[2]) << "warm print";
    Rgba process = look("CIPhotoEffectProcess", one(grey));
    EXPECT_GT(process[2], process[0]) << "cool cast";
    Rgba transfer = look("CIPhotoEffectTransfer", one(grey));
    EXPECT_GT(transfer[0], transfer[2]) << "golden";
    Rgba sepia = look("CISepiaTone", one(grey));
    EXPECT_GT(sepia[0], sepia[1]);
    EXPECT_GT(sepia[1], sepia[2]) << "brown";
    // Noir is harder than Mono: dark greys go darker.
    const Rgba darkGrey{70, 70, 70, 255};
    // Comparing red is enough, since both looks give equal channels.
    EXPECT_LT(look("CIPhotoEffectNoir", one(darkGrey))[0],
              look("CIPhotoEffectMono", one(darkGrey))[0]);
}

TEST(ColorFilterTest, OneStopOfExposureDoublesLinearLight) {
    auto input = test::pictureOf(64, 1, [](int x, int) {
        // Levels stop at 126, about 0.21 in linear light, so doubling stays well below 1 and no
        // result is clipped.
        uint8_t v = uint8_t(x * 2);
        return Rgba{v, uint8_t(v / 2), uint8_t(v / 3), 255};
    });
    Bitmap out = filtered("CIExposureAdjust", input, {{kCIInputEVKey, 1.0}});
    for (int x = 0; x < 64; ++x)
        for (int c = 0; c < 3; ++c) {
            float in = srgb8ToLinear(input->bitmap()->row(0)[4 * x + c]);
            float got = srgb8ToLinear(out.row(0)[4 * x + c]);
            // Within one encoded level of twice the light.
            uint8_t want = linearToSrgb8(2 * in);
            EXPECT_LE(std::abs(int(out.row(0)[4 * x + c]) - int(want)), 1) << x << " " << c;
            // The allowance grows with the light because one encoded level covers more linear
            // light in bright tones than in dark ones: 0.01 near black, 0.014 at 0.2.
            EXPECT_NEAR(got, 2 * in, 0.01f + 0.02f * in);
        }
}

TEST(ColorFilterTest, ToneCurveEncodesLinearValuesAsSRGB) {
    auto input = test::pictureOf(3, 1, [](int x, int) {
        uint8_t v[] = {0, 128, 255};
        return Rgba{v[x], v[x], v[x], 255};
    });
    Bitmap out = filtered("CILinearToSRGBToneCurve", input);
    // Bytes 0, 4 and 8 are the red channels of the three pixels. Black and white are the fixed
    // ends of the curve, so only the middle one moves.
    EXPECT_EQ(out.row(0)[0], 0);
    EXPECT_EQ(out.row(0)[4], 188); // sRGB encoding of linear 0.502
    EXPECT_EQ(out.row(0)[8], 255);
}

TEST(ColorFilterTest, ColorControlsSaturationZeroIsGreyAndContrastSpreadsTones) {
    auto input = gradientPicture();
    Bitmap grey = filtered("CIColorControls", input, {{kCIInputSaturationKey, 0.0}});
    // This pixel is opaque and strongly coloured in the input, 221, 51, 245, so equal channels
    // here cannot come from the picture itself.
    Rgba p = pixelAt(grey, 20, 3);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    auto tones = test::pictureOf(2, 1, [](int x, int) {
        uint8_t v = x ? 160 : 96;
        return Rgba{v, v, v, 255};
    });
    Bitmap strong = filtered("CIColorControls", tones, {{kCIInputContrastKey, 2.0}});
    // Contrast spreads tones about the middle: 96 lies 32 below 128 and moves to 64 below, and 160
    // moves from 32 above to 64 above, giving 192.
    EXPECT_NEAR(strong.row(0)[0], 64, 1);
    EXPECT_NEAR(strong.row(0)[4], 192, 1);
    Bitmap bright = filtered("CIColorControls", tones, {{kCIInputBrightnessKey, 0.25}});
    // Brightness is added on the 0 to 1 scale, so 0.25 is about 64 levels and 96 becomes about
    // 160.
    EXPECT_NEAR(bright.row(0)[0], 96 + 64, 1);
}

TEST(ColorFilterTest, HueTurnsRedTowardsGreenAndKeepsGrey) {
    auto input = test::pictureOf(2, 1, [](int x, int) {
        return x ? Rgba{128, 128, 128, 255} : Rgba{200, 0, 0, 255};
    });
    // A third of a turn carries red to where green was. Grey has no hue, so the second pixel must
    // come back exactly.
    Bitmap out = filtered("CIHueAdjust", input, {{kCIInputAngleKey, 2 * M_PI / 3}});
    Rgba turned = pixelAt(out, 0, 0);
    EXPECT_GT(turned[1], 150);
    EXPECT_LT(turned[0], 30);
    EXPECT_EQ(pixelAt(out, 1, 0), (Rgba{128, 128, 128, 255}));
}

TEST(ColorFilterTest, WarmerNeutralWarmsThePicture) {
    auto grey = test::pictureOf(1, 1, [](int, int) { return Rgba{128, 128, 128, 255}; });
    Bitmap warm = filtered("CITemperatureAndTint", grey, {{"inputNeutral", FilterVector{9000, 0}}});
    // The input is grey, so red above blue means a warm shift. Naming a higher source neutral than
    // the default warms the picture, and a lower one cools it.
    EXPECT_GT(warm.row(0)[0], warm.row(0)[2]);
    Bitmap cool = filtered("CITemperatureAndTint", grey, {{"inputNeutral", FilterVector{4000, 0}}});
    EXPECT_LT(cool.row(0)[0], cool.row(0)[2]);
    // The editor's extreme values still give a picture.
    Bitmap editor = filtered("CITemperatureAndTint", grey,
                             {{"inputNeutral", FilterVector{6500 + 700, 500}},
                              {"inputTargetNeutral", FilterVector{1000, 630}}});
    // The fixture returns an empty bitmap when a filter gives no output, so this fails if the
    // settings are refused at any stage.
    EXPECT_FALSE(editor.isEmpty());
}

} // namespace
} // namespace duet
