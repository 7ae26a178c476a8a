/*
 * Checks that a JPEG's orientation is found in its Exif block and that damaged blocks fall back to
 * Up. The helpers start from a valid payload, spoil one part of it and insert it into a small
 * encoded JPEG. Each file then goes through the reader directly and through decodeImage(), which
 * must agree. A last test gives the reader bare blocks that fail its header checks.
 */
#include "CodecFixtures.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

using test::exifPayload;
using test::withSegmentAfterSoi;

constexpr uint8_t kApp1 = 0xE1;

std::vector<uint8_t> plainJpeg() {
    auto bytes = encodeJPEG(test::gradientBitmap(24, 16), 0.8);
    // A helper that returns a value cannot use ASSERT, so a failed encoding is recorded here and
    // an empty vector is returned.
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

std::vector<uint8_t> withApp1(const std::vector<uint8_t>& payload) {
    return withSegmentAfterSoi(plainJpeg(), kApp1, payload);
}

std::vector<uint8_t> truncatedBlock() {
    // The block ends inside the orientation entry.
    std::vector<uint8_t> payload = exifPayload(true, 6);
    // The 34 bytes are the Exif prefix, TIFF header, entry count, first entry and half of the
    // second. The cut falls inside the orientation entry's count, before its value.
    payload.resize(6 + 8 + 2 + 12 + 6);
    return payload;
}

std::vector<uint8_t> blockWithDirectoryAt(uint32_t offset) {
    std::vector<uint8_t> payload = exifPayload(false, 6);
    for (int i = 0; i < 4; ++i)
        payload[6 + 4 + i] = uint8_t(offset >> (8 * i));
    return payload;
}

std::vector<uint8_t> blockWithEntryCount(uint16_t count) {
    std::vector<uint8_t> payload = exifPayload(true, 8);
    // The entry count opens the directory at offset 8, high byte first in this big-endian block.
    // The two real entries stay intact, so orientation 8 can still be found despite a false count.
    payload[6 + 8] = uint8_t(count >> 8), payload[6 + 9] = uint8_t(count);
    return payload;
}

std::vector<uint8_t> xmpThenExif() {
    // The explicit length keeps the zero byte inside the text; without it the string would end
    // there.
    std::string xmp("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41);
    std::vector<uint8_t> jpeg = withApp1(exifPayload(false, 3));
    // Each insertion goes right after the start marker, so the segment added last comes first in
    // the file. The reader has to pass over it to reach the Exif block with orientation 3.
    return withSegmentAfterSoi(jpeg, kApp1, std::vector<uint8_t>(xmp.begin(), xmp.end()));
}

TEST(ExifReader, OrientationComesFromTheJpegExifBlock) {
    std::vector<uint8_t> garbage = {'E', 'x', 'i', 'f', 0, 0};
    for (int i = 0; i < 64; ++i)
        garbage.push_back(uint8_t(i * 73 + 11));

    // The near-miss offset is 37 because the TIFF block has 38 bytes, so a two-byte count starting
    // there runs over by one. An offset of 0xFFFFFFF0 could wrap around if sizes were added to it
    // in 32 bits.
    const struct {
        std::string name;
        std::vector<uint8_t> jpeg;
        ImageOrientation expected;
    } cases[] = {
        {"no Exif block", plainJpeg(), ImageOrientation::Up},
        {"big endian 6", withApp1(exifPayload(true, 6)), ImageOrientation::Right},
        {"little endian 8", withApp1(exifPayload(false, 8)), ImageOrientation::Left},
        {"big endian 3", withApp1(exifPayload(true, 3)), ImageOrientation::Down},
        {"little endian 2", withApp1(exifPayload(false, 2)), ImageOrientation::UpMirrored},
        {"little endian 5", withApp1(exifPayload(false, 5)), ImageOrientation::LeftMirrored},
        {"big endian 7", withApp1(exifPayload(true, 7)), ImageOrientation::RightMirrored},
        {"out of range 9", withApp1(exifPayload(true, 9)), ImageOrientation::Up},
        {"out of range 0", withApp1(exifPayload(false, 0)), ImageOrientation::Up},
        {"garbage", withApp1(garbage), ImageOrientation::Up},
        {"truncated", withApp1(truncatedBlock()), ImageOrientation::Up},
        {"directory past the end", withApp1(blockWithDirectoryAt(0xFFFFFFF0)),
         ImageOrientation::Up},
        {"directory at the block's last byte", withApp1(blockWithDirectoryAt(37)),
         ImageOrientation::Up},
        {"entry count beyond the block", withApp1(blockWithEntryCount(0xFFFF)),
         ImageOrientation::Left},
        {"XMP block first", xmpThenExif(), ImageOrientation::Down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExifReader::orientationOfJpeg(c.jpeg), c.expected);
        // The source is 24 by 16, so a decoder that turned the pixels itself would report a width
        // of 16.
        auto decoded = decodeImage(c.jpeg);
        ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
        EXPECT_EQ(decoded->orientation, c.expected);
        // Orientation is metadata only: the pixels stay as stored.
        EXPECT_EQ(decoded->bitmap.width(), 24);
    }
}

TEST(ExifReader, RejectsBlocksThatAreNotTiff) {
    // The blocks come without the Exif prefix. They are empty, cut short, or wrong in the number
    // 42 or the byte order mark. In the fourth, 42 is stored low byte first under a big-endian
    // mark and reads as 10752.
    const std::vector<std::vector<uint8_t>> blocks = {{},
                                                      {'I', 'I'},
                                                      {'I', 'I', 43, 0, 8, 0, 0, 0},
                                                      {'M', 'M', 42, 0, 0, 0, 0, 8},
                                                      {'X', 'X', 42, 0, 8, 0, 0, 0}};
    for (const auto& block : blocks) {
        ExifReader reader(block);
        EXPECT_FALSE(reader.isValid());
        EXPECT_EQ(reader.orientation(), ImageOrientation::Up);
    }
}

} // namespace
} // namespace duet
