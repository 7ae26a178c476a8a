#include "CodecFixtures.h"
#include "platform/graphics/BandedComposite.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

using test::gradientBitmap;
using test::noiseBitmap;

std::vector<uint8_t> jpegOf(const Bitmap& bitmap, double quality = 0.92) {
    auto bytes = encodeJPEG(bitmap, quality);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

// What the whole-picture road gives: both decoded, the top drawn over the base one pixel per
// pixel, the canvas encoded.
std::vector<uint8_t> wholeComposite(const std::vector<uint8_t>& base,
                                    const std::vector<uint8_t>& top, BlendMode mode, double alpha,
                                    double quality) {
    auto under = decodeImage(base);
    auto over = decodeImage(top);
    EXPECT_TRUE(under.ok() && over.ok());
    Canvas canvas(std::move(under->bitmap), 1.0);
    auto picture = Image::make(std::move(over->bitmap));
    canvas.drawImage(*picture, Rect(0, 0, canvas.size().width, canvas.size().height), mode, alpha);
    return jpegOf(canvas.bitmap(), quality);
}

TEST(BandedComposite, GivesTheWholePictureCompositeByteForByte) {
    struct Case {
        const char* name;
        int width, height;
        BlendMode mode;
        double alpha, quality;
    } cases[] = {
        {"three bands, the last of two rows", 150, 130, BlendMode::Multiply, 1.0, 0.92},
        {"one band, halved chroma", 77, 33, BlendMode::SoftLight, 1.0, 0.7},
        {"one row, half opacity", 300, 1, BlendMode::Normal, 0.5, 0.92},
        {"exactly two bands", 64, 128, BlendMode::Screen, 0.8, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto base = jpegOf(gradientBitmap(c.width, c.height));
        auto top = jpegOf(noiseBitmap(c.width, c.height, 3));
        auto banded = BandedComposite::compositeJpegs(base, top, c.mode, c.alpha, c.quality);
        ASSERT_TRUE(banded.ok()) << banded.error().toString();
        EXPECT_TRUE(*banded == wholeComposite(base, top, c.mode, c.alpha, c.quality));
    }
}

TEST(BandedComposite, RefusesWhatOnlyTheWholeRoadTakesAndReportsBrokenFiles) {
    auto base = jpegOf(gradientBitmap(40, 30));
    auto other = jpegOf(gradientBitmap(30, 40));
    auto turned = test::withSegmentAfterSoi(base, 0xE1, test::exifPayload(false, 6));
    Bitmap cmyk(40, 30, PixelFormat::CMYK8);
    auto cmykJpeg = jpegOf(cmyk);
    std::vector<uint8_t> cut(base.begin(), base.begin() + std::ptrdiff_t(base.size() / 2));
    // Scan data changed near its end: libjpeg warns and still gives every row.
    std::vector<uint8_t> damaged = base;
    for (size_t i = damaged.size() - 40; i < damaged.size() - 4; i += 3)
        if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF) damaged[i] ^= 0x5A;
    struct Case {
        const char* name;
        const std::vector<uint8_t>& top;
        int code;
    } cases[] = {
        {"different sizes", other, kImageCodecUnknownFormat},
        {"turned by Exif", turned, kImageCodecUnknownFormat},
        {"CMYK", cmykJpeg, kImageCodecUnknownFormat},
        {"cut short", cut, kImageCodecCorrupt},
        {"damaged", damaged, kImageCodecUnknownFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = BandedComposite::compositeJpegs(base, c.top, BlendMode::Multiply, 1, 0.9);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, c.code) << result.error().toString();
    }
}

TEST(BandedComposite, AFileCutShortAfterManyBandsLetsTheEncoderGoCleanly) {
    // Noise encodes large, so the encoder's memory has grown several times before the top
    // picture runs out: letting it go then frees what it holds, once.
    auto base = jpegOf(noiseBitmap(900, 700)), top = jpegOf(noiseBitmap(900, 700));
    std::vector<uint8_t> cut(top.begin(), top.begin() + std::ptrdiff_t(top.size() * 3 / 4));
    auto result = BandedComposite::compositeJpegs(base, cut, BlendMode::Screen, 1, 0.95);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, kImageCodecCorrupt);
}

} // namespace
} // namespace duet
