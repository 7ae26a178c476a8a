// WebP, HEIC, AVIF, GIF and BMP pictures, made from a generated picture by each format's
// own Debian tools and decoded by us, against what a reference decoder makes of the same file.
#include "CodecFixtures.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/OptionalCodecLibrary.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

// Soft colours with a translucent corner, so alpha and premultiplication are checked too.
Bitmap source(bool alpha) {
    Bitmap b = test::gradientBitmap(96, 64);
    if (alpha)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = b.row(y) + 4 * x;
                const uint8_t a = uint8_t(x * 8);
                for (int c = 0; c < 3; ++c)
                    p[c] = premultiply(p[c], a);
                p[3] = a;
            }
    return b;
}

class ReadOnlyFormatTest : public ::testing::Test {
protected:
    // Runs a shell command in the scratch folder; false when it failed.
    bool run(const std::string& command) const {
        const std::string line =
            "cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }
    void writeSource(bool alpha) {
        ASSERT_TRUE(writeImageFile(source(alpha), dir / "source.png", ImageFileType::PNG).ok());
    }
    Bitmap decoded(const char* name) const {
        auto image = decodeImageFile(dir / name);
        EXPECT_TRUE(image.ok()) << name << ": " << (image.ok() ? "" : image.error().description);
        return image.ok() ? std::move(image->bitmap) : Bitmap();
    }
    std::vector<uint8_t> bytes(const char* name) const {
        auto read = readFile(dir / name);
        EXPECT_TRUE(read.ok()) << name;
        return read.ok() ? *read : std::vector<uint8_t>{};
    }

    test::TempDir dir;
};

TEST_F(ReadOnlyFormatTest, EachFormatDecodesAsItsReferenceDecoderDoes) {
    struct Case {
        const char* name;
        bool alpha;
        const char* make;      // source.png into the file
        const char* reference; // the file into reference.png, by a decoder that is not ours
        const char* file;
    };
    const Case cases[] = {
        {"lossless WebP", true, "cwebp -quiet -lossless source.png -o p.webp",
         "dwebp -quiet p.webp -o reference.png", "p.webp"},
        {"lossy WebP", false, "cwebp -quiet -q 80 source.png -o p.webp",
         "dwebp -quiet p.webp -o reference.png", "p.webp"},
        {"HEIC", true, "heif-enc -q 90 source.png -o p.heic", "heif-convert p.heic reference.png",
         "p.heic"},
        // The AV1 encoder of this release asserts on 4:2:0; 4:2:2 is as good a test.
        {"AVIF", false, "heif-enc -A -p chroma=422 -q 90 source.png -o p.avif",
         "heif-convert p.avif reference.png", "p.avif"},
        {"GIF", false, "convert-im6.q16 source.png p.gif", "convert-im6.q16 p.gif reference.png",
         "p.gif"},
        {"24-bit BMP", false, "convert-im6.q16 source.png BMP3:p.bmp",
         "convert-im6.q16 p.bmp reference.png", "p.bmp"},
        {"32-bit BMP with alpha", true, "convert-im6.q16 source.png -define bmp:format=bmp4 p.bmp",
         "convert-im6.q16 p.bmp reference.png", "p.bmp"},
        {"8-bit run-length BMP", false,
         "convert-im6.q16 source.png -colors 200 -type Palette BMP3:p.bmp",
         "convert-im6.q16 p.bmp reference.png", "p.bmp"},
        {"8-bit BMP", false,
         "convert-im6.q16 source.png -colors 200 -type Palette -compress None BMP3:p.bmp",
         "convert-im6.q16 p.bmp reference.png", "p.bmp"},
        {"4-bit BMP", false, "convert-im6.q16 source.png -colors 12 -type Palette BMP3:p.bmp",
         "convert-im6.q16 p.bmp reference.png", "p.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSource(c.alpha);
        ASSERT_TRUE(run(c.make)) << c.make;
        ASSERT_TRUE(run(c.reference)) << c.reference;
        Bitmap ours = decoded(c.file), reference = decoded("reference.png");
        ASSERT_EQ(ours.width(), 96);
        ASSERT_EQ(ours.height(), 64);
        EXPECT_LE(test::maxDifference(ours, reference), 1) << "the reference decoder's pixels";
    }
}

TEST_F(ReadOnlyFormatTest, TheFirstFrameOfAnAnimatedGif) {
    ASSERT_TRUE(run("convert-im6.q16 -size 40x30 xc:red xc:blue -loop 0 two.gif"));
    Bitmap first = decoded("two.gif");
    ASSERT_EQ(first.width(), 40);
    const uint8_t* p = first.row(15) + 4 * 20;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(ReadOnlyFormatTest, TruncatedOrDamagedFilesAreRefusedWithAReason) {
    writeSource(false);
    ASSERT_TRUE(run("cwebp -quiet -q 80 source.png -o p.webp"));
    ASSERT_TRUE(run("heif-enc -q 60 source.png -o p.heic"));
    ASSERT_TRUE(run("convert-im6.q16 source.png p.gif"));
    ASSERT_TRUE(run("convert-im6.q16 source.png BMP3:p.bmp"));
    for (const char* name : {"p.webp", "p.heic", "p.gif", "p.bmp"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> whole = bytes(name);
        for (size_t keep : {whole.size() / 2, size_t(40), size_t(16)}) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(keep));
            auto image = decodeImage(cut);
            ASSERT_FALSE(image.ok()) << keep << " bytes";
            EXPECT_FALSE(image.error().description.empty());
        }
    }
}

TEST_F(ReadOnlyFormatTest, AHeaderClaimingTooManyPixelsIsRefusedBeforeDecoding) {
    // A BMP header of 20000 x 20000 with nothing behind it.
    std::vector<uint8_t> bmp(54, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40;
    for (int at : {18, 22}) // width and height: 20000 = 0x4e20
        bmp[size_t(at)] = 0x20, bmp[size_t(at) + 1] = 0x4e;
    bmp[26] = 1, bmp[28] = 24;
    auto image = decodeImage(bmp);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().code, kImageCodecTooLarge);
}

TEST(ReadablePictureTypeTest, KnowsEveryFormatByItsFirstBytes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1heic",
                     24),
         true},
        {std::string("\0\0\0\x1c"
                     "ftypavif\0\0\0\0avifmif1miaf",
                     28),
         true},
        {std::string("\0\0\0\x18"
                     "ftypisom\0\0\0\0isomavc1",
                     24),
         false}, // a movie
        {"GIF89a\x01\0\x01\0", true},
        {std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), true},
        {"hello world, not a picture", false},
    };
    for (const auto& [text, readable] : cases) {
        std::vector<uint8_t> b(text.begin(), text.end());
        EXPECT_EQ(isReadablePictureType(b), readable) << text.substr(0, 12);
    }
}

TEST(OptionalCodecLibraryTest, AMissingLibraryIsNamedOnceAndItsFormatRefused) {
    ConsoleCapture capture;
    OptionalCodecLibrary library{"WebP", "libwebp-that-is-not-there.so.7"};
    EXPECT_EQ(library.function<int()>("WebPGetDecoderVersion"), nullptr);
    for (int i = 0; i < 3; ++i) {
        Error refused = library.missing();
        EXPECT_EQ(refused.code, kImageCodecUnknownFormat);
        EXPECT_EQ(refused.description,
                  "WebP pictures are skipped: libwebp-that-is-not-there.so.7 is not installed");
    }
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"WebP pictures are skipped: libwebp-that-is-not-there.so.7 "
                                        "is not installed"}));
}

} // namespace
} // namespace duet
