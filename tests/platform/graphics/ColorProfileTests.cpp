// Pictures with a colour profile come out in sRGB as Little CMS itself converts them, and
// the pictures we write say they are sRGB.
#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/graphics/CmykConverter.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PngChunks.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace duet {
namespace {

// The profile as a file holds it; the profile is closed.
std::vector<uint8_t> bytesOf(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// Wide-gamut RGB profiles as Little CMS's creators make them: Adobe RGB (1998) with its
// 2.2 gamma and Display P3 with the sRGB curve.
std::vector<uint8_t> savedProfile(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    return bytesOf(profile);
}

std::vector<uint8_t> adobeRgb() {
    return savedProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}},
                        cmsBuildGamma(nullptr, 2.19921875));
}

std::vector<uint8_t> displayP3() {
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return savedProfile({{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}},
                        cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

// Little CMS's own conversion of opaque pixels from the profile to sRGB.
Bitmap convertedByLittleCms(const Bitmap& pixels, const std::vector<uint8_t>& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGBA_8, to, TYPE_RGBA_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_COPY_ALPHA);
    Bitmap out = pixels;
    for (int y = 0; y < out.height(); ++y)
        cmsDoTransform(t, pixels.row(y), out.row(y), cmsUInt32Number(out.width()));
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return out;
}

// A PNG of the pixels, written byte by byte (so with no sRGB chunk), carrying the profile.
std::vector<uint8_t> pngWithProfile(const Bitmap& pixels, const std::vector<uint8_t>& profile) {
    test::PngFixture png{uint32_t(pixels.width()), uint32_t(pixels.height()), 8, 6, {}, {}, {}};
    for (int y = 0; y < pixels.height(); ++y)
        png.pixels.insert(png.pixels.end(), pixels.row(y), pixels.row(y) + 4 * pixels.width());
    return withPngChunks(test::makePng(png), {iccpChunk("wide", profile)});
}

// Our JPEG of the pixels with its sRGB profile replaced by another.
std::vector<uint8_t> jpegWithProfile(const std::vector<uint8_t>& ours,
                                     const std::vector<uint8_t>& profile) {
    std::vector<uint8_t> bare{0xFF, 0xD8};
    for (const JpegSegment& s : jpegHeaderSegments(ours)) {
        if (s.marker == 0xE2) continue;
        const size_t length = s.payload.size() + 2;
        bare.insert(bare.end(), {0xFF, s.marker, uint8_t(length >> 8), uint8_t(length)});
        bare.insert(bare.end(), s.payload.begin(), s.payload.end());
        if (s.marker == 0xDA)
            bare.insert(bare.end(), s.payload.data() + s.payload.size(), ours.data() + ours.size());
    }
    return withJpegSegments(std::move(bare), iccProfileSegments(profile));
}

TEST(ColorProfileTest, AdobeRgbAndDisplayP3PhotosComeOutAsLittleCmsConvertsThem) {
    const Bitmap pixels = test::gradientBitmap(48, 32);
    for (const auto& [name, profile] :
         {std::pair{"Adobe RGB", adobeRgb()}, std::pair{"Display P3", displayP3()}}) {
        SCOPED_TRACE(name);
        const Bitmap expected = convertedByLittleCms(pixels, profile);
        auto png = decodeImage(pngWithProfile(pixels, profile));
        ASSERT_TRUE(png.ok()) << png.error().description;
        EXPECT_EQ(test::maxDifference(png->bitmap, expected), 0) << "PNG iCCP";
        EXPECT_GT(test::maxDifference(png->bitmap, pixels), 5) << "the colours did change";

        const auto ours = encodeJPEG(pixels, 0.95).value();
        const Bitmap asSrgb = decodeImage(ours).value().bitmap;
        auto jpeg = decodeImage(jpegWithProfile(ours, profile));
        ASSERT_TRUE(jpeg.ok()) << jpeg.error().description;
        EXPECT_EQ(test::maxDifference(jpeg->bitmap, convertedByLittleCms(asSrgb, profile)), 0)
            << "JPEG APP2";
    }
}

TEST(ColorProfileTest, WebPAndHeifCarryTheirProfileThroughTheirOwnEncoders) {
    // The PNG's profile goes into the file by each format's own tool; the reference decoder's
    // pixels, stripped of the profile, are what Little CMS converts.
    test::TempDir dir;
    const Bitmap pixels = test::gradientBitmap(48, 32);
    const auto profile = adobeRgb();
    ASSERT_TRUE(writeFileAtomically(dir / "wide.png", pngWithProfile(pixels, profile)));
    struct Case {
        const char* file;
        std::string make, reference; // source.png into the file; the file into raw.png
    };
    const Case cases[] = {
        {"wide.webp", "cwebp -quiet -lossless -metadata icc wide.png -o wide.webp",
         "dwebp -quiet wide.webp -o raw.png"},
        {"wide.heic", "heif-enc -q 95 wide.png -o wide.heic", "heif-convert wide.heic raw.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (const std::string& command :
             {c.make, c.reference, std::string("convert-im6.q16 raw.png +profile '*' raw.png")}) {
            const std::string line =
                "cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1";
            ASSERT_EQ(std::system(line.c_str()), 0) << command;
        }
        auto decoded = decodeImageFile(dir / c.file);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description;
        const Bitmap stored = decodeImageFile(dir / "raw.png").value().bitmap;
        EXPECT_LE(test::maxDifference(decoded->bitmap, convertedByLittleCms(stored, profile)), 1);
        EXPECT_GT(test::maxDifference(decoded->bitmap, stored), 5) << "converted, not as stored";
        std::filesystem::remove(dir / "raw.png");
    }
}

TEST(ColorProfileTest, AnAdobeRgbOrangeIsTheSrgbOrangeItStandsFor) {
    Bitmap pixel(1, 1);
    pixel.row(0)[0] = 200, pixel.row(0)[1] = 100, pixel.row(0)[2] = 50, pixel.row(0)[3] = 255;
    auto decoded = decodeImage(pngWithProfile(pixel, adobeRgb()));
    ASSERT_TRUE(decoded.ok());
    const uint8_t* p = decoded->bitmap.row(0);
    EXPECT_NEAR(p[0], 227, 2);
    EXPECT_NEAR(p[1], 100, 3);
    EXPECT_NEAR(p[2], 42, 3);
}

TEST(ColorProfileTest, BrokenOrMismatchedProfilesAreLeftOutWithALine) {
    const Bitmap pixels = test::gradientBitmap(16, 16);
    // The profile keeps its own copy of the curve; the one built here is ours to free.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    const std::vector<uint8_t> grayBytes = bytesOf(gray);
    std::vector<uint8_t> hostile(adobeRgb());
    for (size_t i = 128; i < hostile.size(); i += 7)
        hostile[i] = uint8_t(0xFF - hostile[i]);
    hostile.resize(hostile.size() / 2);
    for (const auto& profile : {std::vector<uint8_t>(300, 0xAB), grayBytes, hostile}) {
        ConsoleCapture capture;
        auto decoded = decodeImage(pngWithProfile(pixels, profile));
        ASSERT_TRUE(decoded.ok()) << "read without the broken part";
        EXPECT_EQ(decoded->bitmap, pixels) << "its colours taken as sRGB";
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].rfind("The picture's colour profile is not used", 0), 0u);
    }
}

TEST(ColorProfileTest, ACmykJpegConvertsThroughItsProfile) {
    const auto path = CmykConverter::defaultProfilePath();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no CMYK profile at " << path;
    auto profile = readFile(path).value();
    Bitmap ink(16, 16, PixelFormat::CMYK8, ColorSpace::DeviceCMYK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = ink.row(y) + 4 * x;
            p[0] = 20, p[1] = 160, p[2] = 220, p[3] = 10;
        }
    auto jpeg = withJpegSegments(encodeJPEG(ink, 1.0).value(), iccProfileSegments(profile));
    auto decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_CMYK_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    uint8_t rgb[3];
    cmsDoTransform(t, ink.row(8) + 32, rgb, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    const uint8_t* p = decoded->bitmap.row(8) + 32;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], rgb[c], 2) << c;
    EXPECT_EQ(p[3], 255);
}

TEST(ColorProfileTest, JpegAndTiffFilesCarryTheSrgbProfileAndPngTheSrgbChunk) {
    const Bitmap pixels = test::gradientBitmap(8, 8);
    const auto srgb = srgbProfile();
    ASSERT_FALSE(srgb.empty());
    EXPECT_EQ(jpegIccProfile(encodeJPEG(pixels, 0.9).value()),
              std::vector<uint8_t>(srgb.begin(), srgb.end()));
    const auto png = encodePNG(pixels).value();
    EXPECT_NE(std::search(png.begin(), png.end(), std::begin("sRGB"), std::end("sRGB") - 1),
              png.end());
    const auto tiff = encodeTIFF(pixels).value();
    EXPECT_NE(std::search(tiff.begin(), tiff.end(), srgb.begin(), srgb.end()), tiff.end());
    // Read back, our own profile changes nothing.
    EXPECT_EQ(decodeImage(encodeTIFF(pixels).value()).value().bitmap, pixels);
}

} // namespace
} // namespace duet
