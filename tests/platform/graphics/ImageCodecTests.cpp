#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/JpegSegment.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace duet {
namespace {

using test::gradientBitmap;
using test::makePng;
using test::makeTiff;
using test::maxDifference;
using test::noiseBitmap;
using test::PngFixture;
using test::TiffFixture;
using test::translucentBitmap;

// A failed encode marks the test as failed but does not stop it: the caller carries on with an
// empty vector, so later checks in the same test may fail as a consequence.
std::vector<uint8_t> encoded(const Bitmap& bitmap, ImageFileType type, double quality = 0.92) {
    auto bytes = encodeImage(bitmap, type, quality);
    EXPECT_TRUE(bytes.ok()) << bytes.error().toString();
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

// Copies the three colour bytes as they are and drops the fourth, without dividing by alpha. The
// source must have four bytes per pixel. Rows are addressed one at a time because the two formats
// differ in row length and may be padded.
Bitmap rgbFrom(const Bitmap& rgba) {
    Bitmap rgb(rgba.width(), rgba.height(), PixelFormat::RGB8);
    for (int y = 0; y < rgba.height(); ++y)
        for (int x = 0; x < rgba.width(); ++x)
            for (int c = 0; c < 3; ++c)
                rgb.row(y)[3 * x + c] = rgba.row(y)[4 * x + c];
    return rgb;
}

// Gives the first segment with this marker. Its payload points into the caller's bytes, which is
// what lets other helpers work out offsets by subtracting jpeg.data(); the segment must not be
// used once those bytes are freed or moved.
std::optional<JpegSegment> findSegment(std::span<const uint8_t> jpeg, uint8_t marker) {
    for (const JpegSegment& segment : jpegHeaderSegments(jpeg))
        if (segment.marker == marker) return segment;
    return std::nullopt;
}

// Valid only for formats with four bytes per pixel, and does no bounds check. The pointer lives no
// longer than the bitmap's pixels.
const uint8_t* pixel(const Bitmap& b, int x, int y) {
    return b.row(y) + 4 * x;
}

// --- Round trips -------------------------------------------------------------------------

TEST(ImageCodecRoundTrip, LosslessFormatsKeepEveryPixelExactly) {
    // An odd width leaves padding at the end of each bitmap row, which must not leak.
    const Bitmap translucent = translucentBitmap(37, 23);
    const Bitmap rgb = rgbFrom(gradientBitmap(29, 17));
    for (ImageFileType type : {ImageFileType::PNG, ImageFileType::TIFF}) {
        for (const Bitmap* input : {&translucent, &rgb}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << int(type) << ", format " << int(input->format()));
            auto decoded = decodeImage(encoded(*input, type));
            ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
            // Decoding yields RGBA even for the three-byte input, so the input is converted before
            // comparing.
            EXPECT_EQ(decoded->bitmap, input->toRGBA());
            EXPECT_EQ(decoded->bitmap.colorSpace(), ColorSpace::SRGB);
            EXPECT_EQ(decoded->orientation, ImageOrientation::Up);
        }
    }
}

TEST(ImageCodecRoundTrip, TiffLargerThanOneDecodingBandStaysExact) {
    // Decoding goes through bands of a few megabytes; this picture needs two of them.
    const Bitmap input = translucentBitmap(1024, 1100);
    // At four bytes a pixel, 1024 x 1100 comes to 4,505,600 bytes. An exact comparison would show
    // any row lost, repeated or shifted where one band meets the next.
    auto decoded = decodeImage(encoded(input, ImageFileType::TIFF));
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    EXPECT_EQ(decoded->bitmap, input);
}

TEST(ImageCodecRoundTrip, JpegStaysCloseOnASmoothGradientAndIsOpaque) {
    const Bitmap gradient = gradientBitmap(96, 64);
    // Both inputs are compared with the same RGBA gradient, so the three-byte and four-byte paths
    // into the encoder have to agree within the tolerance.
    for (const Bitmap& input : {gradient, rgbFrom(gradient)}) {
        auto decoded = decodeImage(encoded(input, ImageFileType::JPEG, 0.92));
        ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
        EXPECT_LE(maxDifference(decoded->bitmap, gradient), 6);
        EXPECT_TRUE(decoded->bitmap.isOpaque());
        EXPECT_EQ(decoded->bitmap.colorSpace(), ColorSpace::SRGB);
    }
}

TEST(ImageCodecRoundTrip, JpegDropsAlphaKeepingPremultipliedColour) {
    // Left half transparent, right half red at half coverage (premultiplied 128).
    Bitmap input(32, 16);
    // Only red and alpha of the right half are written; everything else relies on a new bitmap
    // starting out as zeros.
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) {
            uint8_t* p = input.row(y) + 4 * x;
            p[0] = 128, p[3] = 128;
        }
    auto decoded = decodeImage(encoded(input, ImageFileType::JPEG, 1.0));
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    // JPEG works in 8 x 8 blocks. Columns 4 and 28 lie in blocks 0-7 and 24-31, neither of which
    // touches the edge at column 16, so ringing from that edge cannot disturb the samples.
    const uint8_t* black = pixel(decoded->bitmap, 4, 8);
    const uint8_t* red = pixel(decoded->bitmap, 28, 8);
    EXPECT_LE(black[0] + black[1] + black[2], 6);
    // Dividing by alpha before encoding would give 255 here. A value near 128 shows that the
    // premultiplied colour was stored as it was, which looks like the picture laid over black.
    EXPECT_NEAR(red[0], 128, 3);
    EXPECT_LE(red[1] + red[2], 6);
    EXPECT_EQ(black[3], 255);
    EXPECT_EQ(red[3], 255);
}

TEST(ImageCodecRoundTrip, JpegHigherQualityGivesALargerFile) {
    // Noise has fine detail in every block, so each step up in quality has more to store. On a
    // smooth picture neighbouring qualities could come out nearly the same size.
    const Bitmap input = noiseBitmap(64, 64);
    // Starting from zero makes the first round also check that the file is not empty.
    size_t previous = 0;
    for (double quality : {0.0, 0.3, 0.6, 0.85, 0.95, 1.0}) {
        size_t size = encoded(input, ImageFileType::JPEG, quality).size();
        EXPECT_GT(size, previous) << "quality " << quality;
        previous = size;
    }
}

TEST(ImageCodecJpeg, QualityMapsOntoLibjpegScale) {
    // The value is multiplied by 100, rounded and held within 1 to 100: 0.924 gives 92.4 and so
    // 92, while 0.925 gives 93. 0.004 would round to 0 and is raised to 1. NaN needs care of its
    // own, because it fails every ordered comparison and would pass through std::clamp unchanged.
    const struct {
        double quality;
        int expected;
    } cases[] = {{0.0, 1},   {0.004, 1}, {0.5, 50}, {0.924, 92},      {0.925, 93},
                 {1.0, 100}, {1.7, 100}, {-0.3, 1}, {std::nan(""), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(jpegQuality(c.quality), c.expected) << c.quality;
}

TEST(ImageCodecJpeg, ChromaIsSubsampledOnlyBelowQuality90) {
    const Bitmap input = gradientBitmap(32, 32);
    // 0x22 means two luma samples each way for every chroma sample, so colour is kept at half
    // resolution; 0x11 keeps it in full. The pair 0.89 and 0.90 pins the exact switching point.
    const struct {
        double quality;
        uint8_t lumaSampling; // horizontal << 4 | vertical
    } cases[] = {{0.0, 0x22}, {0.5, 0x22}, {0.89, 0x22}, {0.90, 0x11}, {1.0, 0x11}};
    for (const auto& c : cases) {
        std::vector<uint8_t> jpeg = encoded(input, ImageFileType::JPEG, c.quality);
        // 0xC0 marks a baseline frame header. A file written in progressive mode would carry
        // another marker and stop at the assertion below.
        auto frame = findSegment(jpeg, 0xC0);
        ASSERT_TRUE(frame && frame->payload.size() >= 8) << c.quality;
        // Frame header: precision, height, width, component count, then id and sampling.
        EXPECT_EQ(frame->payload[7], c.lumaSampling) << c.quality;
    }
}

// libjpeg warns about, and skips, bytes that stand between two marker segments.
std::vector<uint8_t> withStrayBytes(std::vector<uint8_t> jpeg) {
    // Needs at least one header segment. The insertion point is the byte after that segment's
    // payload, just before the next marker. It is worked out before the insert, since growing the
    // vector can move the bytes and leave the segment's payload dangling. None of the three stray
    // bytes is 0xFF, so they cannot be mistaken for a marker.
    const JpegSegment first = jpegHeaderSegments(jpeg).front();
    auto at = jpeg.begin() + (first.payload.data() + first.payload.size() - jpeg.data());
    jpeg.insert(at, {0x00, 0x11, 0x22});
    return jpeg;
}

TEST(ImageCodecJpeg, HarmlessWarningsStillGiveThePicture) {
    // The compressed picture data is the same in both files, so the pixels must match exactly
    // although JPEG is lossy.
    const std::vector<uint8_t> clean = encoded(gradientBitmap(40, 24), ImageFileType::JPEG);
    auto expected = decodeImage(clean);
    auto decoded = decodeImage(withStrayBytes(clean));
    ASSERT_TRUE(expected.ok() && decoded.ok()) << decoded.error().toString();
    EXPECT_EQ(decoded->bitmap, expected->bitmap);
}

// Solid patches of white, cyan, half black and red (magenta + yellow), each 16 x 16.
Bitmap cmykPatches() {
    // Components run cyan, magenta, yellow, black, with 255 as full ink. The column picks the
    // patch: x = 40 gives 40 / 16 = 2, the half black one.
    const uint8_t inks[4][4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 128}, {0, 255, 255, 0}};
    Bitmap cmyk(64, 16, PixelFormat::CMYK8, ColorSpace::DeviceCMYK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            std::copy(inks[x / 16], inks[x / 16] + 4, cmyk.row(y) + 4 * x);
    return cmyk;
}

TEST(ImageCodecJpeg, CmykIsWrittenTheAdobeWayAndReadBackAsRgb) {
    const Bitmap cmyk = cmykPatches();
    std::vector<uint8_t> jpeg = encoded(cmyk, ImageFileType::JPEG, 1.0);
    ASSERT_TRUE(findSegment(jpeg, 0xEE)) << "no Adobe segment";

    // Readers that honour the Adobe segment expect inverted values: no ink is stored as 255.
    tjhandle handle = tjInitDecompress();
    // TurboJPEG is called directly here because it hands back CMYK values as stored. Going through
    // decodeImage alone could not reveal a missing inversion if writer and reader both left it
    // out.
    std::vector<uint8_t> stored(64 * 16 * 4);
    ASSERT_EQ(tjDecompress2(handle, jpeg.data(), jpeg.size(), stored.data(), 64, 64 * 4, 16,
                            TJPF_CMYK, 0),
              0);
    tjDestroy(handle);
    // The index is row 8 times 64 pixels times 4 bytes, plus 4 bytes for each column: 2048 + 32 =
    // 2080 for column 8, the middle of the white patch. Column 24 is the middle of the cyan one.
    EXPECT_NEAR(stored[8 * 64 * 4 + 4 * 8], 255, 2); // cyan of the white patch
    EXPECT_NEAR(stored[8 * 64 * 4 + 4 * 24], 0, 2);  // cyan of the cyan patch

    auto decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    Bitmap expected = cmyk.toRGBA();
    // Samples the patch centres, columns 8, 24, 40 and 56, away from the colour edges.
    for (int patch = 0; patch < 4; ++patch)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pixel(decoded->bitmap, patch * 16 + 8, 8)[c],
                        pixel(expected, patch * 16 + 8, 8)[c], 3)
                << "patch " << patch << " component " << c;
    EXPECT_EQ(decoded->bitmap.colorSpace(), ColorSpace::SRGB);
}

TEST(ImageCodecJpeg, GreyscaleComesOutAsOpaqueGreyRgba) {
    std::vector<uint8_t> grey(32 * 8);
    // Each row climbs from 0 to 248 in steps of 8, so column x should decode to about 8 * x.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(8 * (i % 32));
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(
        tjCompress2(handle, grey.data(), 32, 32, 8, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY, 100, 0),
        0);
    // The null pointer passed above made TurboJPEG allocate the output itself. The bytes are
    // copied out before tjFree releases that buffer.
    std::vector<uint8_t> bytes(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(handle);

    auto decoded = decodeImage(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    for (int x = 0; x < 32; x += 5) {
        const uint8_t* p = pixel(decoded->bitmap, x, 4);
        EXPECT_NEAR(p[0], 8 * x, 2) << x;
        // The file has no chroma, so green and blue must equal red exactly; only the grey level
        // itself is allowed to drift.
        EXPECT_EQ(p[1], p[0]);
        EXPECT_EQ(p[2], p[0]);
        EXPECT_EQ(p[3], 255);
    }
}

// --- PNG inputs our encoder never writes -------------------------------------------------

TEST(ImageCodecPng, EveryColourTypeAndDepthComesOutAsPremultipliedRgba8) {
    const struct {
        const char* name;
        // Fields in order: width, height, bit depth, PNG colour type, palette, palette alpha, row
        // data. Colour type 0 is grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA.
        PngFixture png;
        std::vector<uint8_t> expected; // two RGBA pixels
    } cases[] = {
        {"grey 8", {2, 1, 8, 0, {}, {}, {0, 200}}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey 1", {2, 1, 1, 0, {}, {}, {0x40}}, {0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 16",
         {2, 1, 16, 0, {}, {}, {0x40, 0x40, 0xFF, 0xFF}},
         {64, 64, 64, 255, 255, 255, 255, 255}},
        {"grey alpha", {2, 1, 8, 4, {}, {}, {100, 128, 255, 0}}, {50, 50, 50, 128, 0, 0, 0, 0}},
        {"palette with transparency",
         {2, 1, 8, 3, {255, 0, 0, 0, 0, 255}, {255, 0}, {0, 1}},
         {255, 0, 0, 255, 0, 0, 0, 0}},
        {"rgb 16",
         {2, 1, 16, 2, {}, {}, {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0x40, 0x40}},
         {255, 128, 0, 255, 0, 0, 64, 255}},
        {"rgba 16",
         {2,
          1,
          16,
          6,
          {},
          {},
          {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80}},
         {255, 128, 0, 255, 128, 0, 0, 128}},
    };
    // Some values worked through: the 1-bit row 0x40 is binary 01000000, so the first pixel is
    // black and the second white. Grey 100 at alpha 128 becomes 100 * 128 / 255, about 50. The
    // 16-bit sample 0x4040 scales to 64. A fully transparent palette entry loses its blue and
    // comes out as four zeros.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodeImage(makePng(c.png));
        ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
        ASSERT_EQ(decoded->bitmap.width(), 2);
        std::vector<uint8_t> actual(decoded->bitmap.row(0), decoded->bitmap.row(0) + 8);
        // One step of slack covers different rounding when 16-bit samples are narrowed or colours
        // are multiplied by alpha.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(actual[i], c.expected[i], 1) << "byte " << i;
    }
}

// --- TIFF orientation --------------------------------------------------------------------

TEST(ImageCodecTiff, OrientationTagIsReportedAndRowsStayAsStored) {
    // 2 x 2: red, green / blue, white.
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const struct {
        uint16_t tag;
        ImageOrientation expected;
    } cases[] = {{1, ImageOrientation::Up},
                 {2, ImageOrientation::UpMirrored},
                 {3, ImageOrientation::Down},
                 {4, ImageOrientation::DownMirrored},
                 {5, ImageOrientation::LeftMirrored},
                 {6, ImageOrientation::Right},
                 {7, ImageOrientation::RightMirrored},
                 {8, ImageOrientation::Left}};
    // The decoder only reports the orientation. Even for tags 5 to 8, which swap width and height
    // on display, the pixels stay in stored order, so whoever draws the bitmap has to apply the
    // turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.tag);
        auto decoded = decodeImage(makeTiff({2, 2, c.tag, rgb}));
        ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
        EXPECT_EQ(decoded->orientation, c.expected);
        // Index i runs along the rows: i = 2 is column 0 of row 1, the blue pixel.
        for (int i = 0; i < 4; ++i) {
            const uint8_t* p = pixel(decoded->bitmap, i % 2, i / 2);
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4),
                      std::vector<uint8_t>({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255}))
                << "pixel " << i;
        }
    }
}

// --- Errors ------------------------------------------------------------------------------

struct ErrorCase {
    std::string name;
    std::vector<uint8_t> bytes;
    ImageCodecError code;
    std::string mentions; // the format the description must name
    // Left out of a case, this takes the codec's own default limit; only the cases about small
    // limits set it.
    uint64_t maxPixels = DecodeOptions{}.maxPixels;
};

// A size beyond the end is clamped, giving the whole input back.
std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t size) {
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(std::min(size, bytes.size())));
}

// Every cut is expected to be reported as corrupt, so each must keep enough leading bytes for the
// format to be recognised: three for JPEG, eight for PNG, four for TIFF. Anything shorter would be
// an unknown format instead. The whole file must be at least 13 bytes long, as the subtractions
// are unsigned.
void addTruncations(std::vector<ErrorCase>& cases, const std::string& format,
                    const std::vector<uint8_t>& whole, std::initializer_list<size_t> headerCuts) {
    std::vector<size_t> sizes(headerCuts);
    // In a PNG, dropping 13 bytes removes the 12-byte IEND chunk and the last byte of the chunk
    // before it. Dropping a single byte from a JPEG splits its end marker.
    sizes.insert(sizes.end(),
                 {whole.size() / 3, whole.size() / 2, whole.size() - 13, whole.size() - 1});
    for (size_t size : sizes)
        cases.push_back({format + " cut to " + std::to_string(size) + " of " +
                             std::to_string(whole.size()) + " bytes",
                         cut(whole, size), kImageCodecCorrupt, format});
}

// Width follows one byte of precision and two of height, hence offset 3, and is stored high byte
// first. The input must contain a baseline frame header, because the search result is used without
// a check.
std::vector<uint8_t> jpegWithWidth(std::vector<uint8_t> jpeg, uint16_t width) {
    auto frame = findSegment(jpeg, 0xC0);
    size_t at = size_t(frame->payload.data() - jpeg.data()) + 3;
    jpeg[at] = uint8_t(width >> 8), jpeg[at + 1] = uint8_t(width);
    return jpeg;
}

std::vector<ErrorCase> errorCases() {
    const Bitmap small = noiseBitmap(20, 20);
    const Bitmap photo = noiseBitmap(64, 48);
    const std::vector<uint8_t> jpeg = encoded(photo, ImageFileType::JPEG);
    const std::vector<uint8_t> png = encoded(photo, ImageFileType::PNG);
    const std::vector<uint8_t> tiff = encoded(photo, ImageFileType::TIFF);
    const std::vector<uint8_t> rawTiff = makeTiff({8, 8, 1, std::vector<uint8_t>(8 * 8 * 3, 90)});

    std::vector<ErrorCase> cases = {
        {"empty", {}, kImageCodecEmpty, ""},
        {"GIF header cut", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, kImageCodecCorrupt, "GIF"},
        {"Photoshop", {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0}, kImageCodecUnknownFormat, ""},
        {"text", {'h', 'e', 'l', 'l', 'o'}, kImageCodecUnknownFormat, ""},
        {"JPEG magic alone", {0xFF, 0xD8, 0xFF}, kImageCodecCorrupt, "JPEG"},
        {"PNG signature and garbage",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5, 6, 7, 8, 9},
         kImageCodecCorrupt,
         "PNG"},
        {"TIFF header pointing past the end",
         {'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0x7F},
         kImageCodecCorrupt,
         "TIFF"},
        {"JPEG with zero width", jpegWithWidth(jpeg, 0), kImageCodecCorrupt, "JPEG"},
        {"PNG with zero width", makePng({0, 4, 8, 6, {}, {}, {}}), kImageCodecCorrupt, "PNG"},
        {"TIFF with zero width", makeTiff({0, 4, 1, {}}), kImageCodecCorrupt, "TIFF"},
        {"TIFF pixels cut short", cut(rawTiff, rawTiff.size() - 30), kImageCodecCorrupt, "TIFF"},
        // The first warning (stray bytes) hides the one about the missing end.
        {"JPEG with stray bytes, cut short", cut(withStrayBytes(jpeg), jpeg.size() / 2),
         kImageCodecCorrupt, "JPEG"},
    };
    for (ImageFileType type : {ImageFileType::JPEG, ImageFileType::PNG, ImageFileType::TIFF})
        cases.push_back({"over a small limit, type " + std::to_string(int(type)),
                         encoded(small, type), kImageCodecTooLarge, "20 x 20", 399});
    cases.push_back({"PNG header claiming a huge picture",
                     makePng({100000, 100000, 8, 0, {}, {}, {}}), kImageCodecTooLarge, "PNG"});
    addTruncations(cases, "JPEG", jpeg, {3, 20, 200});
    addTruncations(cases, "PNG", png, {12, 30, 60});
    // Our TIFFs end in their directory and colour profile, without which the pixels still
    // read; a TIFF that ends in its pixels is cut there.
    addTruncations(cases, "TIFF", makeTiff({40, 40, 1, std::vector<uint8_t>(40 * 40 * 3, 90)}),
                   {4, 8, 100});
    for (size_t size : {tiff.size() / 3, tiff.size() / 2})
        cases.push_back({"our TIFF cut to " + std::to_string(size), cut(tiff, size),
                         kImageCodecCorrupt, "TIFF"});
    return cases;
}

TEST(ImageCodecErrors, BadDataGivesTheRightCodeAndLibrariesPrintNothing) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        // The capture ends before the first assertion, since an ASSERT leaves the function and
        // would otherwise leave stderr redirected.
        testing::internal::CaptureStderr();
        auto decoded = decodeImage(c.bytes, DecodeOptions{c.maxPixels});
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, "");
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().domain, "ImageCodec");
        EXPECT_EQ(decoded.error().code, c.code) << decoded.error().description;
        EXPECT_NE(decoded.error().description.find(c.mentions), std::string::npos)
            << decoded.error().description;
    }
}

TEST(ImageCodecErrors, TooLargeNamesTheSizeAndTheLimit) {
    // 30 x 10 is 300 pixels against a limit of 100.
    auto decoded = decodeImage(encoded(noiseBitmap(30, 10), ImageFileType::PNG), {100});
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, kImageCodecTooLarge);
    EXPECT_NE(decoded.error().description.find("30 x 10"), std::string::npos);
    EXPECT_NE(decoded.error().description.find("100"), std::string::npos);
    // Exactly at the limit is allowed.
    EXPECT_TRUE(decodeImage(encoded(noiseBitmap(10, 10), ImageFileType::PNG), {100}).ok());
}

TEST(ImageCodecErrors, EncodersRefuseAnEmptyBitmap) {
    for (ImageFileType type : {ImageFileType::JPEG, ImageFileType::PNG, ImageFileType::TIFF}) {
        auto bytes = encodeImage(Bitmap(), type);
        ASSERT_FALSE(bytes.ok());
        EXPECT_EQ(bytes.error().code, kImageCodecEncodeFailed);
    }
}

// --- Types -------------------------------------------------------------------------------

TEST(ImageCodecTypes, SniffingLooksAtTheMagicBytes) {
    // JPEG needs three bytes and PNG all eight. In TIFF the number after the byte order mark must
    // be stored in that order, so MM with 42, 0 is refused. 43 is the BigTIFF variant.
    const struct {
        std::vector<uint8_t> bytes;
        std::optional<ImageFileType> expected;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFileType::JPEG},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFileType::PNG},
        {{'I', 'I', 42, 0}, ImageFileType::TIFF},
        {{'M', 'M', 0, 42}, ImageFileType::TIFF},
        {{'I', 'I', 43, 0}, ImageFileType::TIFF},
        {{0xFF, 0xD8}, std::nullopt},
        {{0x89, 'P', 'N', 'G'}, std::nullopt},
        {{'M', 'M', 42, 0}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffImageType(c.bytes), c.expected);
}

TEST(ImageCodecTypes, PathExtensionChoosesTheFileType) {
    // Case is ignored and only the last extension of the final path component counts, so neither
    // f.png.tmp nor a folder named folder.png is taken for a PNG.
    const struct {
        const char* path;
        std::optional<ImageFileType> expected;
    } cases[] = {
        {"a.jpg", ImageFileType::JPEG},    {"/x/b.JPEG", ImageFileType::JPEG},
        {"c.Png", ImageFileType::PNG},     {"d.tif", ImageFileType::TIFF},
        {"e.TIFF", ImageFileType::TIFF},   {"f.png.tmp", std::nullopt},
        {"g.gif", std::nullopt},           {"noextension", std::nullopt},
        {"folder.png/file", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageTypeForPath(c.path), c.expected) << c.path;
}

// --- Files -------------------------------------------------------------------------------

TEST(ImageCodecFiles, WrittenFileDecodesAndMissingFileKeepsTheFileError) {
    test::TempDir dir;
    const Bitmap input = translucentBitmap(9, 7);
    ASSERT_TRUE(writeImageFile(input, dir / "a.png", ImageFileType::PNG).ok());
    auto decoded = decodeImageFile(dir / "a.png");
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    EXPECT_EQ(decoded->bitmap, input);

    auto missing = decodeImageFile(dir / "missing.png");
    ASSERT_FALSE(missing.ok());
    // The error from reading the file is passed on unchanged rather than turned into an ImageCodec
    // one.
    EXPECT_EQ(missing.error().domain, "File");
}

// Drops root rights for its lifetime, so that folder permissions apply to the test as
// they do to a user.
class Unprivileged {
public:
    Unprivileged() : wasRoot_(::geteuid() == 0) {
        // Only the effective user id changes. The real id remains root, which is what allows the
        // destructor to switch back.
        if (wasRoot_) dropped_ = ::seteuid(65534) == 0;
    }
    ~Unprivileged() {
        // Carrying on with the wrong rights would falsify every later test in the process, and a
        // destructor has no way to report failure, so the run ends here.
        if (dropped_ && ::seteuid(0) != 0) std::abort();
    }
    // Also true for a process that was not root to begin with, as there was nothing to drop.
    bool ok() const { return !wasRoot_ || dropped_; }

private:
    bool wasRoot_ = false, dropped_ = false;
};

// A failed read looks like an empty file, so callers must check that the earlier contents were not
// empty; otherwise two failed reads would compare equal.
std::vector<uint8_t> contents(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

TEST(ImageCodecFiles, FailedWriteKeepsTheEarlierFile) {
    test::TempDir dir;
    const std::filesystem::path folder = dir / "locked";
    const std::filesystem::path target = folder / "picture.jpg";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(writeImageFile(gradientBitmap(8, 8), target, ImageFileType::JPEG).ok());
    const std::vector<uint8_t> before = contents(target);
    ASSERT_FALSE(before.empty());

    // Encoding fails here before there is anything to write, so the target must not have been
    // opened or truncated.
    auto refused = writeImageFile(Bitmap(), target, ImageFileType::JPEG);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, kImageCodecEncodeFailed);
    EXPECT_EQ(contents(target), before);

    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    {
        // The scope restores root rights before the folder is unlocked below, because another user
        // could not change its mode.
        Unprivileged user;
        if (!user.ok()) GTEST_SKIP() << "cannot drop root rights";
        auto locked = writeImageFile(noiseBitmap(8, 8), target, ImageFileType::JPEG);
        ASSERT_FALSE(locked.ok());
        EXPECT_EQ(locked.error().domain, "File");
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(contents(target), before);
    // A single entry shows that the failed attempts left no temporary file beside the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
} // namespace duet
