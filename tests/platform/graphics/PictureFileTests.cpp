// Reading picture files within their limits.
#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/PictureFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that begins with `start`; the rest is a hole, so a large one
// costs no disk.
void writeSparse(const fs::path& path, const std::vector<uint8_t>& start, std::uint64_t size) {
    ASSERT_TRUE(writeFileAtomically(path, start).ok());
    fs::resize_file(path, size);
}

// A file over the limit is refused by its size and a header asking for too many pixels by
// the header, both before the data are read: neither is allocated for.
TEST(PictureFileTest, RefusesBySizeAndByHeaderBeforeReadingTheData) {
    test::TempDir dir;
    auto huge = test::makePng({30'000, 30'000, 8, 6, {}, {}, {}});
    writeSparse(dir / "big.png", test::makePng({100, 100, 8, 6, {}, {}, {}}),
                (std::uint64_t(600) << 20));
    writeSparse(dir / "wide.png", huge, (std::uint64_t(300) << 20));
    EXPECT_EQ(pictureFileByteLimit(), std::uint64_t(512) << 20) << "the default";

    auto bySize = decodeImageFile(dir / "big.png");
    ASSERT_FALSE(bySize);
    EXPECT_EQ(bySize.error().domain, "File");
    EXPECT_NE(bySize.error().description.find("the file is 600 MB, over the limit of 512 MB"),
              std::string::npos)
        << bySize.error().description;

    auto byHeader = decodeImageFile(dir / "wide.png");
    ASSERT_FALSE(byHeader);
    EXPECT_EQ(byHeader.error().code, kImageCodecTooLarge) << byHeader.error().description;

    auto small = encodePNG(test::gradientBitmap(4, 3));
    ASSERT_TRUE(small);
    ASSERT_TRUE(writeFileAtomically(dir / "small.png", *small).ok());
    EXPECT_TRUE(decodeImageFile(dir / "small.png"));
    auto overASmallLimit = readCheckedPictureFile(dir / "small.png", kMaxPicturePixels, 10);
    ASSERT_FALSE(overASmallLimit);
    EXPECT_EQ(overASmallLimit.error().code, EFBIG);
}

} // namespace
} // namespace duet
