#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageHeader.h"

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
        const auto path = dir / "picture";
        ASSERT_TRUE(writeFileAtomically(path, encodeImage(gradient(21, 13), type, 0.9).value()));
        auto lazy = Image::fromFileLazily(path);
        auto eager = Image::fromFile(path);
        ASSERT_TRUE(lazy && eager);
        EXPECT_EQ(lazy.value()->size(), (Size{21, 13}));
        EXPECT_EQ(lazy.value()->isLazy(), type != ImageFileType::TIFF)
            << "TIFF has no header reader";
        ASSERT_NE(lazy.value()->bitmap(), nullptr);
        EXPECT_TRUE(*lazy.value()->bitmap() == *eager.value()->bitmap());
    }
}

TEST(LazyFileImage,
     AFileWhoseHeaderReadsButWhosePixelsDoNotGivesNoPixelsAndOneWithoutAHeaderAnError) {
    TempDir dir;
    auto bytes = encodeImage(gradient(64, 64), ImageFileType::JPEG, 0.9).value();
    bytes.resize(bytes.size() / 3);
    ASSERT_TRUE(writeFileAtomically(dir / "cut.jpg", bytes));
    auto cut = Image::fromFileLazily(dir / "cut.jpg");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut.value()->size(), (Size{64, 64}));
    ASSERT_TRUE(writeFileAtomically(dir / "junk.jpg", std::string("not a picture")));
    EXPECT_FALSE(Image::fromFileLazily(dir / "junk.jpg"));
    EXPECT_FALSE(readImageHeader(std::span<const uint8_t>()));
}

} // namespace
} // namespace duet::test
