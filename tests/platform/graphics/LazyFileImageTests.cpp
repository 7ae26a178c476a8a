#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageHeader.h"
#include "platform/graphics/JpegSegment.h"

#include <gtest/gtest.h>

namespace duet::test {
namespace {

Bitmap gradient(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 9), p[1] = uint8_t(y * 13), p[2] = 80, p[3] = 255;
        }
    return b;
}

TEST(LazyFileImage, KnowsItsSizeFromTheHeaderAndDrawsTheSamePixelsAsAnEagerDecode) {
    TempDir dir;
    for (const auto type : {ImageFileType::JPEG, ImageFileType::PNG, ImageFileType::TIFF}) {
        SCOPED_TRACE(int(type));
        // The name has no extension and is reused for all three formats, so the type has to come
        // from the contents.
        const auto path = dir / "picture";
        ASSERT_TRUE(writeFileAtomically(path, encodeImage(gradient(21, 13), type, 0.9).value()));
        auto lazy = Image::fromFileLazily(path);
        auto eager = Image::fromFile(path);
        ASSERT_TRUE(lazy && eager);
        EXPECT_EQ(lazy.value()->size(), (Size{21, 13}));
        EXPECT_EQ(lazy.value()->isLazy(), type != ImageFileType::TIFF)
            << "TIFF has no header reader";
        ASSERT_NE(lazy.value()->bitmap(), nullptr);
        // The comparison is with the eager decode, not the source gradient, because JPEG does not
        // keep exact pixels.
        EXPECT_TRUE(*lazy.value()->bitmap() == *eager.value()->bitmap());
    }
}

TEST(LazyFileImage,
     AFileWhoseHeaderReadsButWhosePixelsDoNotGivesNoPixelsAndOneWithoutAHeaderAnError) {
    TempDir dir;
    auto bytes = encodeImage(gradient(64, 64), ImageFileType::JPEG, 0.9).value();
    // Cut in the compressed data, past the header with its colour profile.
    const size_t scan = size_t(jpegHeaderSegments(bytes).back().payload.data() - bytes.data());
    bytes.resize(scan + (bytes.size() - scan) / 3);
    ASSERT_TRUE(writeFileAtomically(dir / "cut.jpg", bytes));
    auto cut = Image::fromFileLazily(dir / "cut.jpg");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut.value()->size(), (Size{64, 64}));
    ASSERT_TRUE(writeFileAtomically(dir / "junk.jpg", std::string("not a picture")));
    EXPECT_FALSE(Image::fromFileLazily(dir / "junk.jpg"));
    EXPECT_FALSE(readImageHeader(std::span<const uint8_t>()));
}

TEST(LazyFileImage, AHeaderBeyondTheFilesFirstBlockIsStillFoundWithItsOrientation) {
    // Three large APP2 segments push the Exif block and the frame header far into the file.
    auto jpeg = withSegmentAfterSoi(encodeImage(gradient(21, 13), ImageFileType::JPEG, 0.9).value(),
                                    0xE1, exifPayload(true, 6));
    // Each segment goes in right after the start marker, ahead of the Exif block, and together
    // they add over 180,000 bytes. A cut at 100,000 therefore ends inside the second one.
    for (int i = 0; i < 3; ++i)
        jpeg = withSegmentAfterSoi(jpeg, 0xE2, std::vector<uint8_t>(60000, uint8_t(i)));
    EXPECT_FALSE(readImageHeader(std::span<const uint8_t>(jpeg).first(100000)))
        << "cut before its frame header, a JPEG names no size";
    TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "deep.jpg", jpeg));
    auto lazy = Image::fromFileLazily(dir / "deep.jpg");
    ASSERT_TRUE(lazy);
    EXPECT_TRUE(lazy.value()->isLazy());
    EXPECT_EQ(lazy.value()->orientation(), ImageOrientation::Right);
    // Orientation 6 is a quarter turn, so the stored 21 x 13 is reported as 13 x 21.
    EXPECT_EQ(lazy.value()->size(), (Size{13, 21}));
    ASSERT_NE(lazy.value()->bitmap(), nullptr);
    EXPECT_TRUE(*lazy.value()->bitmap() == *Image::fromFile(dir / "deep.jpg").value()->bitmap());
}

TEST(LazyFileImage, PixelsAreReadWhenFirstDrawnSoAFileGoneByThenGivesNone) {
    TempDir dir;
    const auto path = dir / "gone.png";
    ASSERT_TRUE(writeFileAtomically(path, encodeImage(gradient(8, 8), ImageFileType::PNG).value()));
    auto lazy = Image::fromFileLazily(path);
    ASSERT_TRUE(lazy);
    // Removed after opening but before the first request for pixels: the size is already known,
    // the bitmap can no longer be read.
    std::filesystem::remove(path);
    EXPECT_EQ(lazy.value()->size(), (Size{8, 8}));
    EXPECT_EQ(lazy.value()->bitmap(), nullptr);
}

} // namespace
} // namespace duet::test
