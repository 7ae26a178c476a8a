#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/TiffCodec.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

using test::gradientBitmap;
using test::noiseBitmap;
using test::translucentBitmap;

Bitmap rgbOf(const Bitmap& rgba) {
    return rgba.toRGB();
}

// The samples per pixel a PNG stores, from its header's colour type.
int pngSamples(const std::vector<uint8_t>& png) {
    EXPECT_GE(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    switch (png[25]) {
    case 2:
        return 3;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// The samples per pixel a TIFF stores (tag 277), read from its first directory.
int tiffSamples(const std::vector<uint8_t>& tiff) {
    bool little = tiff.size() > 8 && tiff[0] == 'I';
    auto u16 = [&](size_t at) {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](size_t at) {
        return little ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16
                      : uint32_t(u16(at)) << 16 | uint32_t(u16(at + 2));
    };
    size_t directory = u32(4);
    int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        size_t entry = directory + 2 + 12 * size_t(i);
        if (u16(entry) == 277) return u16(entry + 8);
    }
    return 0;
}

struct Picture {
    std::string name;
    Bitmap bitmap;
    int storedSamples;
};

// Sizes chosen so that the writers' units of work end inside the picture and at its edge:
// deflate bands of about 1 MB and TIFF strips of 64 KB, each with a short last one; one
// pixel and one row; more strips than the TIFF writer compresses in one batch.
std::vector<Picture> pictures() {
    std::vector<Picture> all;
    all.push_back({"one opaque pixel", noiseBitmap(1, 1), 3});
    all.push_back({"one translucent row", translucentBitmap(701, 1), 4});
    all.push_back({"translucent, odd size", translucentBitmap(37, 23), 4});
    all.push_back({"opaque noise over bands and strips", noiseBitmap(333, 1700, 7), 3});
    all.push_back({"translucent, wide", translucentBitmap(1000, 300), 4});
    all.push_back({"RGB over bands", rgbOf(gradientBitmap(577, 1901)), 3});
    all.push_back({"opaque, over 256 strips", gradientBitmap(4000, 1290), 3});
    return all;
}

TEST(LosslessWriters, EveryPixelComesBackExactlyWithAlphaOnlyWhenThePictureHasIt) {
    for (const Picture& picture : pictures()) {
        for (ImageFileType type : {ImageFileType::PNG, ImageFileType::TIFF}) {
            SCOPED_TRACE(picture.name + (type == ImageFileType::PNG ? ", PNG" : ", TIFF"));
            auto bytes = encodeImage(picture.bitmap, type);
            ASSERT_TRUE(bytes.ok()) << bytes.error().toString();
            EXPECT_EQ(type == ImageFileType::PNG ? pngSamples(*bytes) : tiffSamples(*bytes),
                      picture.storedSamples);
            auto decoded = decodeImage(*bytes);
            ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
            EXPECT_TRUE(decoded->bitmap == picture.bitmap.toRGBA());
        }
    }
}

TEST(LosslessWriters, TiffStripsOfEveryLengthEndOnCodesReadersAccept) {
    // LZW widens its codes at 511, 1023 and 2047 table entries and starts again at 4094; a
    // strip may end just before, at or after any of these, and the end code must still be
    // written at the width a reader expects then. Noise gives about one code per byte.
    for (int width = 80; width <= 1400; width += 1) {
        Bitmap row = noiseBitmap(width, 1, uint32_t(width));
        auto bytes = encodeImage(row, ImageFileType::TIFF);
        ASSERT_TRUE(bytes.ok()) << width;
        auto decoded = decodeImage(*bytes);
        ASSERT_TRUE(decoded.ok()) << "width " << width << ": " << decoded.error().toString();
        ASSERT_TRUE(decoded->bitmap == row) << "width " << width;
    }
}

TEST(LosslessWriters, PngOfAPhotographIsSmallerThanItsUnfilteredData) {
    const Bitmap photo = gradientBitmap(640, 480);
    auto png = encodeImage(photo, ImageFileType::PNG);
    ASSERT_TRUE(png.ok());
    EXPECT_LT(png->size(), size_t(640) * 480 * 3 / 10);
}

TEST(TiffVerification, ChecksEveryStripWithoutKeepingThePicture) {
    const Bitmap picture = translucentBitmap(300, 500);
    auto bytes = encodeImage(picture, ImageFileType::TIFF);
    ASSERT_TRUE(bytes.ok());
    auto header = verifyTIFF(*bytes);
    ASSERT_TRUE(header.ok()) << header.error().toString();
    EXPECT_EQ(header->width, 300);
    EXPECT_EQ(header->height, 500);
    EXPECT_EQ(header->orientation, ImageOrientation::Up);

    // Pixel data cut off in the middle fails verification as it fails decoding.
    std::vector<uint8_t> cut(bytes->begin(), bytes->end());
    std::fill(cut.begin() + 200, cut.begin() + std::ptrdiff_t(cut.size() / 2), uint8_t(0xFF));
    auto damaged = verifyTIFF(cut);
    EXPECT_EQ(damaged.ok(), decodeImage(cut).ok());
    EXPECT_FALSE(verifyTIFF(std::vector<uint8_t>(bytes->begin(), bytes->begin() + 40)).ok());
    EXPECT_EQ(verifyTIFF(*bytes, {1000}).error().code, kImageCodecTooLarge);
}

TEST(TiffVerification, TiledFilesAreCheckedTileByTile) {
    test::TempDir dir;
    const Bitmap picture = translucentBitmap(300, 200);
    auto bytes = encodeImage(picture, ImageFileType::TIFF);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(writeFileAtomically(dir / "strips.tiff", *bytes).ok());
    std::string command = "tiffcp -t -w 64 -l 64 '" + (dir / "strips.tiff").string() + "' '" +
                          (dir / "tiles.tiff").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto tiled = readFile(dir / "tiles.tiff");
    ASSERT_TRUE(tiled.ok());
    auto header = verifyTIFF(*tiled);
    ASSERT_TRUE(header.ok()) << header.error().toString();
    EXPECT_EQ(header->width, 300);
    EXPECT_EQ(header->height, 200);
    // The last tile cut short: the file claims more than it holds.
    std::vector<uint8_t> cut(tiled->begin(), tiled->end() - std::ptrdiff_t(tiled->size() / 3));
    EXPECT_EQ(verifyTIFF(cut).ok(), decodeImage(cut).ok());
}

} // namespace
} // namespace duet
