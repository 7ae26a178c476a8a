// JPEGs damaged in different places: what the start check, the decoder and the console say.
#include "platform/base/ConsoleCapture.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegStartCheck.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// A 96 x 96 picture with detail everywhere, so every row has data of its own.
std::vector<uint8_t> detailedJpeg() {
    Bitmap b(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x * 37 + y * 11), p[1] = uint8_t(x * y), p[2] = uint8_t(y * 53);
            p[3] = 255;
        }
    auto bytes = encodeJPEG(b, 0.9);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

size_t startOfScanData(const std::vector<uint8_t>& jpeg) {
    for (size_t i = 0; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    return 0;
}

TEST(JpegStartCheckTest, PassesWhatHasItsFirstRowsAndRefusesWhatDoesNot) {
    auto jpeg = detailedJpeg();
    size_t data = startOfScanData(jpeg);
    ASSERT_GT(data, 0u);
    struct Case {
        size_t length;
        bool passes;
    } cases[] = {
        {jpeg.size(), true}, {jpeg.size() - 30, true}, // only the last rows are missing
        {data + 4, false},                             // the header and a few bytes
        {data, false},       {100, false},             // within the header
    };
    for (const auto& c : cases) {
        Status s = checkJpegStart(std::span(jpeg.data(), c.length));
        EXPECT_EQ(s.ok(), c.passes) << c.length << " of " << jpeg.size();
        if (!s.ok()) {
            EXPECT_EQ(s.error().domain, "ImageCodec");
        }
    }
    std::vector<uint8_t> garbage(200, 0x55);
    EXPECT_FALSE(checkJpegStart(garbage));
    EXPECT_FALSE(checkJpegStart({}));
}

TEST(JpegDamageTest, CorruptDataInTheMiddleDecodesWithAWarning) {
    auto jpeg = detailedJpeg();
    size_t data = startOfScanData(jpeg);
    // An unexpected restart marker halfway through the entropy-coded data.
    size_t middle = data + (jpeg.size() - data) / 2;
    jpeg[middle] = 0xFF, jpeg[middle + 1] = 0xD3;
    ConsoleCapture console;
    auto decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(decoded->bitmap.width(), 96);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("warning: JPEG data is damaged", 0), 0u)
        << console.lines()[0];

    // A whole file says nothing.
    ConsoleCapture quiet;
    ASSERT_TRUE(decodeImage(detailedJpeg()));
    EXPECT_TRUE(quiet.lines().empty());
}

} // namespace
} // namespace duet

namespace duet {
namespace {

// A file cut short keeps its first rows, which the start check reads; only a pass over every
// row finds that it ends early, at 30 % as at 80 %.
TEST(JpegWholeCheckTest, FindsAFileCutShortAnywhere) {
    auto jpeg = detailedJpeg();
    EXPECT_TRUE(checkJpegWhole(jpeg));
    for (double kept : {0.3, 0.8}) {
        std::span cut(jpeg.data(), size_t(double(jpeg.size()) * kept));
        Status whole = checkJpegWhole(cut);
        ASSERT_FALSE(whole) << kept;
        EXPECT_EQ(whole.error().code, kImageCodecCorrupt);
        EXPECT_NE(whole.error().description.find("cut short"), std::string::npos)
            << whole.error().description;
    }
    EXPECT_TRUE(checkJpegStart(std::span(jpeg.data(), size_t(double(jpeg.size()) * 0.8))))
        << "the first rows alone do not show it";
}

} // namespace
} // namespace duet
