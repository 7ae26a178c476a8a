// A result keeps the photo's capture date, camera and lens, upright and without the place
// it was taken unless asked; exiv2 reads the written files back.
#include "CodecFixtures.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PhotoMetadata.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace duet {
namespace {

// A little-endian Exif block written entry by entry: the first directory with make, model,
// orientation, date and the pointers, the Exif directory with date and lens, the GPS directory.
// The lens and the position are rationals that a writer must not reduce (28/10, 5678/100).
class ExifWriter {
public:
    std::vector<uint8_t> block() {
        std::vector<uint8_t> out{'I', 'I', 42, 0, 8, 0, 0, 0};
        const uint32_t ifd0 = 8, exifAt = ifd0 + size(6), gpsAt = exifAt + size(4);
        uint32_t data = gpsAt + size(4);
        std::vector<uint8_t> extra;
        auto ascii = [&](std::vector<uint8_t>& dir, uint16_t tag, const std::string& text) {
            entry(dir, tag, 2, uint32_t(text.size() + 1), data + uint32_t(extra.size()));
            extra.insert(extra.end(), text.begin(), text.end());
            extra.push_back(0);
        };
        auto rationals = [&](std::vector<uint8_t>& dir, uint16_t tag,
                             std::initializer_list<uint32_t> terms) {
            entry(dir, tag, 5, uint32_t(terms.size() / 2), data + uint32_t(extra.size()));
            for (uint32_t term : terms)
                for (int shift : {0, 8, 16, 24})
                    extra.push_back(uint8_t(term >> shift));
        };
        std::vector<uint8_t> d0, de, dg;
        ascii(d0, 0x010F, "Duet Cameras");
        ascii(d0, 0x0110, "Model 7");
        entry(d0, 0x0112, 3, 1, 6); // orientation: turned
        ascii(d0, 0x0132, "2023:06:02 08:09:10");
        entry(d0, 0x8769, 4, 1, exifAt);
        entry(d0, 0x8825, 4, 1, gpsAt);
        ascii(de, 0x9003, "2023:06:01 12:34:56");
        ascii(de, 0x9291, "04200");
        rationals(de, 0xA432, {24, 1, 70, 1, 28, 10, 4, 1});
        ascii(de, 0xA434, "Duet 24-70mm");
        entry(dg, 0x0000, 1, 4, 0x00000302); // GPS version 2.3.0.0
        entry(dg, 0x0001, 2, 2, 'N');
        rationals(dg, 0x0002, {12, 1, 34, 1, 5678, 100});
        rationals(dg, 0x0006, {1234, 10});
        for (auto* dir : {&d0, &de, &dg}) {
            const uint16_t count = uint16_t(dir->size() / 12);
            out.push_back(uint8_t(count)), out.push_back(0);
            out.insert(out.end(), dir->begin(), dir->end());
            out.insert(out.end(), {0, 0, 0, 0});
        }
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }

private:
    static uint32_t size(int entries) { return 2 + 12 * uint32_t(entries) + 4; }
    static void entry(std::vector<uint8_t>& dir, uint16_t tag, uint16_t type, uint32_t count,
                      uint32_t value) {
        for (uint32_t v : {uint32_t(tag), uint32_t(type)})
            dir.push_back(uint8_t(v)), dir.push_back(uint8_t(v >> 8));
        for (uint32_t v : {count, value})
            for (int shift : {0, 8, 16, 24})
                dir.push_back(uint8_t(v >> shift));
    }
};

std::map<std::string, std::string> fieldsOf(const std::vector<uint8_t>& file) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(file.data(), long(file.size()));
    image->readMetadata();
    std::map<std::string, std::string> fields;
    for (const auto& datum : image->exifData())
        fields[datum.key()] = datum.toString();
    return fields;
}

Image::ExifBlock photoExif() {
    return std::make_shared<const std::vector<uint8_t>>(ExifWriter().block());
}

TEST(PhotoMetadataTest, AJpegPhotosExifIsReadWithItsPixels) {
    const auto block = ExifWriter().block();
    std::vector<uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), block.begin(), block.end());
    auto jpeg =
        withJpegSegments(encodeJPEG(test::gradientBitmap(16, 16), 0.9).value(), {{0xE1, payload}});
    auto decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->exif, block);
    EXPECT_EQ(decoded->orientation, ImageOrientation::Right);
}

// A JPEG gets the kept fields as its Exif segment; a TIFF writes them as it is encoded.
std::vector<uint8_t> resultOf(const Bitmap& pixels, ImageFileType type, bool keepLocation) {
    if (type == ImageFileType::TIFF)
        return encodeTIFF(pixels, keptExifBlock(photoExif(), keepLocation)).value();
    return withPhotoMetadata(encodeImage(pixels, type).value(), photoExif(), keepLocation);
}

TEST(PhotoMetadataTest, JpegAndTiffResultsKeepDateCameraAndLensUprightWithoutGps) {
    const Bitmap pixels = test::gradientBitmap(24, 16);
    for (ImageFileType type : {ImageFileType::JPEG, ImageFileType::TIFF}) {
        SCOPED_TRACE(int(type));
        for (bool keepLocation : {false, true}) {
            auto written = resultOf(pixels, type, keepLocation);
            auto fields = fieldsOf(written);
            EXPECT_EQ(fields["Exif.Image.Make"], "Duet Cameras");
            EXPECT_EQ(fields["Exif.Image.Model"], "Model 7");
            EXPECT_EQ(fields["Exif.Photo.DateTimeOriginal"], "2023:06:01 12:34:56");
            EXPECT_EQ(fields["Exif.Photo.LensModel"], "Duet 24-70mm");
            EXPECT_EQ(fields["Exif.Image.Orientation"], "1") << "the pixels are upright";
            EXPECT_EQ(fields.count("Exif.GPSInfo.GPSLatitudeRef"), keepLocation ? 1u : 0u);
            auto back = decodeImage(written);
            ASSERT_TRUE(back.ok());
            EXPECT_EQ(back->bitmap.width(), 24);
            EXPECT_EQ(back->orientation, ImageOrientation::Up);
        }
    }
    EXPECT_EQ(captureDate(photoExif()), "2023:06:01 12:34:56");
}

// The TIFF stores the photo's Exif and GPS directories as they are, so every kept value,
// rationals included, reads back exactly as from the JPEG; the pixels stay bit-exact.
TEST(PhotoMetadataTest, ATiffResultKeepsEveryFieldAsTheJpegResultDoes) {
    const Bitmap pixels = test::gradientBitmap(24, 16);
    auto kept = [](const std::vector<uint8_t>& file) {
        std::map<std::string, std::string> fields;
        for (const auto& [key, value] : fieldsOf(file))
            if (key.starts_with("Exif.Photo.") || key.starts_with("Exif.GPSInfo.") ||
                key == "Exif.Image.Make" || key == "Exif.Image.Model" ||
                key == "Exif.Image.DateTime" || key == "Exif.Image.Orientation")
                fields[key] = value;
        return fields;
    };
    for (bool keepLocation : {false, true}) {
        SCOPED_TRACE(keepLocation);
        const auto tiff = resultOf(pixels, ImageFileType::TIFF, keepLocation);
        const auto fields = kept(tiff);
        EXPECT_EQ(fields, kept(resultOf(pixels, ImageFileType::JPEG, keepLocation)));
        EXPECT_EQ(fields.at("Exif.Photo.LensSpecification"), "24/1 70/1 28/10 4/1");
        EXPECT_EQ(fields.at("Exif.Photo.SubSecTimeOriginal"), "04200");
        EXPECT_EQ(fields.at("Exif.Image.DateTime"), "2023:06:02 08:09:10");
        if (keepLocation) {
            EXPECT_EQ(fields.at("Exif.GPSInfo.GPSLatitude"), "12/1 34/1 5678/100");
            EXPECT_EQ(fields.at("Exif.GPSInfo.GPSAltitude"), "1234/10");
            EXPECT_EQ(fields.at("Exif.GPSInfo.GPSVersionID"), "2 3 0 0");
        }
        auto back = decodeImage(tiff);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back->bitmap, pixels);
        // The pointers to the Exif and GPS directories are LONG, as Exif has them.
        auto image = Exiv2::ImageFactory::open(tiff.data(), long(tiff.size()));
        image->readMetadata();
        ASSERT_EQ(image->exifData().findKey(Exiv2::ExifKey("Exif.Image.GPSTag")) !=
                      image->exifData().end(),
                  keepLocation);
        for (const char* pointer : {"Exif.Image.ExifTag", "Exif.Image.GPSTag"}) {
            auto found = image->exifData().findKey(Exiv2::ExifKey(pointer));
            if (found == image->exifData().end()) continue;
            EXPECT_EQ(found->typeId(), Exiv2::unsignedLong) << pointer;
        }
    }
    // Without a photo's Exif the TIFF is the plain one.
    EXPECT_EQ(encodeTIFF(pixels, keptExifBlock(nullptr, true)).value(), encodeTIFF(pixels).value());
}

TEST(PhotoMetadataTest, BrokenExifIsLeftOutAndNoExifChangesNothing) {
    const auto jpeg = encodeJPEG(test::gradientBitmap(8, 8), 0.9).value();
    EXPECT_EQ(withPhotoMetadata(jpeg, nullptr, false), jpeg);
    std::vector<uint8_t> broken = ExifWriter().block();
    broken.resize(30); // the directory's entries point past the end
    broken[4] = 0xFF;  // and the first directory lies far outside
    ConsoleCapture capture;
    auto written =
        withPhotoMetadata(jpeg, std::make_shared<const std::vector<uint8_t>>(broken), false);
    ASSERT_TRUE(decodeImage(written).ok()) << "still a picture";
    auto fields = fieldsOf(written);
    EXPECT_EQ(fields.count("Exif.Image.Make"), 0u);
    EXPECT_FALSE(captureDate(std::make_shared<const std::vector<uint8_t>>(broken)));
    EXPECT_LE(capture.lines().size(), 1u);
}

} // namespace
} // namespace duet
