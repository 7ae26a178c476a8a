/*
 * Checks the conversion of premultiplied RGB pixels to CMYK along its two routes: through an ICC
 * profile, and through a plain device formula when no usable profile is found. Two shared
 * converters, profiled() and device(), stand for these routes, and convertOne() sends a single
 * pixel through either. Profile results are checked as loose ranges because they depend on the
 * profile, while formula results are exact. The later tests cover large, RGB and ready-made CMYK
 * input, the user setting, and the console line about a missing profile.
 */
#include "platform/graphics/CmykConverter.h"

#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

using Pixel = std::array<int, 4>;

// The colour must already be multiplied by alpha, so no component may exceed the fourth. Values
// are cut to a byte without a range check.
Bitmap onePixel(Pixel rgba) {
    Bitmap bitmap(1, 1);
    for (int c = 0; c < 4; ++c)
        bitmap.row(0)[c] = uint8_t(rgba[c]);
    return bitmap;
}

Pixel cmykAt(const Bitmap& cmyk, int x = 0, int y = 0) {
    const uint8_t* p = cmyk.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

Pixel convertOne(const CmykConverter& converter, Pixel premultipliedRgba) {
    return cmykAt(converter.convert(onePixel(premultipliedRgba)));
}

// Built on the first call and then shared by the tests, so the profile is loaded once for this
// converter. Handing it out as const keeps one test from changing it for another.
const CmykConverter& profiled() {
    static CmykConverter converter(CmykConverter::defaultProfilePath());
    return converter;
}

CmykConverter quietly(const std::filesystem::path& profile) {
    ConsoleCapture capture; // the fallback's one console line is checked on its own below
    // The converter is constructed while the capture is still in scope, which is what catches a
    // line printed by its constructor.
    return CmykConverter(profile);
}

const CmykConverter& device() {
    static CmykConverter converter = quietly("/nonexistent/duet/profile.icc");
    return converter;
}

TEST(CmykConverter, DefaultProfileIsLoadedAndDescribed) {
    ASSERT_TRUE(profiled().usesProfile());
    auto file = readFile(CmykConverter::defaultProfilePath());
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(std::equal(profiled().profileBytes().begin(), profiled().profileBytes().end(),
                           file->begin(), file->end()));
    EXPECT_FALSE(profiled().profileDescription().empty());
    EXPECT_NE(profiled().profileDescription(), "DeviceCMYK");
}

TEST(CmykConverter, ProfileKeepsPaperWhiteAndMakesBlackWithBlackInk) {
    // Opaque white and full transparency both mean bare paper. A few units of ink are tolerated,
    // since a profile's tables and rounding need not give exactly zero.
    for (Pixel clear : {Pixel{255, 255, 255, 255}, Pixel{0, 0, 0, 0}}) {
        Pixel ink = convertOne(profiled(), clear);
        for (int c = 0; c < 4; ++c)
            EXPECT_LE(ink[c], 3) << "channel " << c;
    }
    Pixel black = convertOne(profiled(), {0, 0, 0, 255});
    EXPECT_GT(black[3], 200); // K carries it, rich or plain as the profile likes
}

TEST(CmykConverter, ProfileMakesSaturatedRedFromMagentaAndYellow) {
    Pixel red = convertOne(profiled(), {255, 0, 0, 255});
    EXPECT_GT(red[1], 180);
    EXPECT_GT(red[2], 180);
    EXPECT_LT(red[0], 40);
    EXPECT_LT(red[3], 40);
}

TEST(CmykConverter, TransparencyShowsThePaper) {
    // Black at alpha 128 lets 255 - 128 = 127 of the white paper through, which is the opaque grey
    // 127. Blending happens before the colour conversion, so the two inputs must agree exactly on
    // both routes.
    for (const CmykConverter* converter : {&profiled(), &device()}) {
        // Half-covered black over white paper looks like mid grey.
        EXPECT_EQ(convertOne(*converter, {0, 0, 0, 128}),
                  convertOne(*converter, {127, 127, 127, 255}));
        EXPECT_EQ(convertOne(*converter, {0, 0, 0, 0}),
                  convertOne(*converter, {255, 255, 255, 255}));
    }
}

// K is 255 minus the largest component, and each ink is that largest component minus its own. For
// 200, 100, 50 this gives K 55, C 0, M 100 and Y 150, with no rescaling by K. Half-covered blue
// first gains 127 of paper and becomes 127, 127, 255, hence C 128, M 128, Y 0 and K 0.
TEST(CmykConverter, DeviceFormulaWithBlackGeneration) {
    struct Case {
        Pixel rgba, cmyk;
    } cases[] = {
        {{255, 255, 255, 255}, {0, 0, 0, 0}},   {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 0, 0, 255}, {0, 255, 255, 0}},   {{200, 100, 50, 255}, {0, 100, 150, 55}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},           {{0, 0, 128, 128}, {128, 128, 0, 0}},
        {{127, 127, 127, 255}, {0, 0, 0, 128}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertOne(device(), c.rgba), c.cmyk)
            << c.rgba[0] << "," << c.rgba[1] << "," << c.rgba[2] << "," << c.rgba[3];
    EXPECT_FALSE(device().usesProfile());
    EXPECT_TRUE(device().profileBytes().empty());
    EXPECT_EQ(device().profileDescription(), "DeviceCMYK");
}

TEST(CmykConverter, UnusableProfilesFallBackToTheDeviceFormula) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "junk.icc", std::string(500, 'x')).ok());
    ASSERT_TRUE(writeFileAtomically(dir / "empty.icc", std::string()).ok());
    // These paths fail in different ways: no file, bytes that are no profile, an empty file, a
    // directory, and a profile for another colour model. On a machine without the last file, it
    // counts as one more missing file and the expectations still hold.
    for (auto path : {dir / "missing.icc", dir / "junk.icc", dir / "empty.icc", dir.path(),
                      std::filesystem::path("/usr/share/color/icc/ghostscript/srgb.icc")}) {
        CmykConverter converter = quietly(path);
        EXPECT_FALSE(converter.usesProfile()) << path; // an RGB profile cannot print CMYK
        EXPECT_EQ(convertOne(converter, {200, 100, 50, 255}), (Pixel{0, 100, 150, 55})) << path;
    }
}

TEST(CmykConverter, OutputIsDeviceCmykOfTheSameSizeRowByRow) {
    // Tall enough to be split between threads; every row different.
    Bitmap rgba(37, 3000);
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x) {
            uint8_t* p = rgba.row(y) + 4 * x;
            // Red repeats after 256 rows, but blue has then moved on by about 21, so no two rows
            // are alike and a swapped or shifted band would show. The largest values, 36 * 7 = 252
            // and 2999 / 12 = 249, fit a byte.
            p[0] = uint8_t(y), p[1] = uint8_t(x * 7), p[2] = uint8_t(y / 12), p[3] = 255;
        }
    rgba.row(1500)[3] = 0; // one transparent pixel amid opaque ones
    // Colour has to be zero along with alpha, or the pixel would not be valid premultiplied data.
    rgba.row(1500)[0] = rgba.row(1500)[1] = rgba.row(1500)[2] = 0;
    for (const CmykConverter* converter : {&profiled(), &device()}) {
        Bitmap cmyk = converter->convert(rgba);
        ASSERT_EQ(cmyk.width(), 37);
        ASSERT_EQ(cmyk.height(), 3000);
        EXPECT_EQ(cmyk.format(), PixelFormat::CMYK8);
        EXPECT_EQ(cmyk.colorSpace(), ColorSpace::DeviceCMYK);
        // Sampled rows include both ends and the neighbours of the transparent pixel. Comparing
        // with a conversion of the pixel alone shows that the result depends neither on its
        // position nor on how the work is divided.
        for (int y : {0, 1, 1499, 1500, 2047, 2999})
            for (int x : {0, 1, 18, 36}) {
                const uint8_t* p = rgba.row(y) + 4 * x;
                EXPECT_EQ(cmykAt(cmyk, x, y), convertOne(*converter, {p[0], p[1], p[2], p[3]}))
                    << x << "," << y;
            }
    }
}

TEST(CmykConverter, RgbInputMatchesOpaqueRgba) {
    // This format has three bytes per pixel and no alpha, so the offset is 3 * x. The alpha in the
    // table below serves the RGBA comparison alone.
    Bitmap rgb(3, 1, PixelFormat::RGB8, ColorSpace::DeviceRGB);
    const Pixel colours[] = {{10, 200, 30, 255}, {255, 255, 0, 255}, {90, 90, 90, 255}};
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 3; ++c)
            rgb.row(0)[3 * x + c] = uint8_t(colours[x][c]);
    Bitmap cmyk = profiled().convert(rgb);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(cmykAt(cmyk, x), convertOne(profiled(), colours[x]));
}

TEST(CmykConverter, CmykAndEmptyBitmapsPassThrough) {
    Bitmap cmyk(2, 2, PixelFormat::CMYK8, ColorSpace::DeviceCMYK);
    // Byte 5 is the second component of pixel 1. The odd value would reveal a converter that
    // treats ink amounts as colours and converts them again.
    cmyk.row(1)[5] = 77;
    EXPECT_EQ(profiled().convert(cmyk), cmyk);
    EXPECT_TRUE(profiled().convert(Bitmap()).isEmpty());
}

TEST(CmykConverter, SettingChoosesTheProfile) {
    test::TempHome home;
    ConsoleCapture capture;
    auto& defaults = UserDefaults::standard();
    // The setting is in place before standard() is called, and the missing file it names forces
    // the fallback. The second call must return the same object, and removing the setting must
    // make standard() choose again instead of keeping the old one.
    defaults.set("CMYKProfile", (home.path() / "nowhere.icc").string());
    auto fromSetting = CmykConverter::standard();
    EXPECT_FALSE(fromSetting->usesProfile());
    EXPECT_EQ(CmykConverter::standard(), fromSetting) << "kept while the setting stays";

    defaults.removeObject("CMYKProfile");
    auto fallback = CmykConverter::standard();
    EXPECT_TRUE(fallback->usesProfile());
    EXPECT_EQ(fallback->profileBytes().size(), profiled().profileBytes().size());
}

TEST(CmykConverterDeathTest, MissingProfileIsReportedOncePerProcess) {
    // The report is made once per process, and device() may already have used it up here. The
    // threadsafe style runs the test program anew for the child. The child's result has to travel
    // as its exit code, so the comparison of captured lines becomes 0 or 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing reported yet
    EXPECT_EXIT(
        {
            ConsoleCapture capture;
            CmykConverter first("/nonexistent/a.icc");
            CmykConverter second("/nonexistent/b.icc");
            first.convert(onePixel({1, 2, 3, 255}));
            bool once = capture.lines() ==
                        std::vector<std::string>{"CMYK profile not found, using device conversion"};
            std::exit(once ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace duet
