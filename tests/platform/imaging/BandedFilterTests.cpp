#include "FilterFixtures.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/imaging/BandedFilter.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using Parameters = std::vector<std::pair<std::string, FilterValue>>;

std::vector<uint8_t> jpegOf(const Bitmap& bitmap, double quality = 0.92) {
    auto bytes = encodeJPEG(bitmap, quality);
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? *bytes : std::vector<uint8_t>{};
}

// Pixels with a grain that every kernel has to carry across band edges, the odd one
// translucent when asked.
Bitmap grainyPicture(int width, int height, bool translucent) {
    return *test::pictureOf(width, height, [translucent](int x, int y) {
                uint32_t noise = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
                uint8_t a = translucent && noise % 13 == 0 ? 120 : 255;
                auto ch = [&](int v) { return premultiply(uint8_t(v % 256), a); };
                return test::Rgba{ch(x * 7 + int(noise % 64)), ch(y / 5 + int(noise % 31)),
                                  ch(int(noise >> 8)), a};
            })->bitmap();
}

// The JPEG with an Exif block that says the picture is turned a quarter (orientation 6).
std::vector<uint8_t> turnedByExif(const std::vector<uint8_t>& jpeg) {
    static constexpr uint8_t app1[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,    'M', 'M',
                                       0,    42,   0, 0,  0,   8,   0,   1,   1, 0x12, 0,   3,
                                       0,    0,    0, 1,  0,   6,   0,   0,   0, 0,    0,   0};
    std::vector<uint8_t> out = jpeg;
    out.insert(out.begin() + 2, std::begin(app1), std::end(app1));
    return out;
}

std::unique_ptr<ImageFilter> filterNamed(const std::string& name, const Parameters& parameters) {
    auto filter = ImageFilter::named(name);
    EXPECT_TRUE(filter) << name;
    for (const auto& [key, value] : parameters)
        EXPECT_TRUE(filter->setValue(key, value).ok()) << key;
    return filter;
}

// What the whole-picture road gives: the file decoded, the filter's output rendered over it
// whole and encoded.
std::vector<uint8_t> wholeFiltered(const std::vector<uint8_t>& jpeg, ImageFilter& filter,
                                   double quality) {
    auto decoded = decodeImage(jpeg);
    EXPECT_TRUE(decoded.ok());
    EXPECT_TRUE(filter.setValue(kCIInputImageKey, Image::make(std::move(decoded->bitmap))).ok());
    auto output = filter.outputImage();
    EXPECT_TRUE(output);
    auto pixels = renderOutput(*output, output->extent());
    EXPECT_TRUE(pixels);
    return pixels ? jpegOf(*pixels, quality) : std::vector<uint8_t>{};
}

// Rows [top, end) of a picture, as a picture of their own.
std::shared_ptr<const Bitmap> rowsOf(const Bitmap& picture, int top, int end) {
    auto rows = std::make_shared<Bitmap>(picture.width(), end - top);
    for (int y = top; y < end; ++y)
        std::copy(picture.row(y), picture.row(y) + 4 * picture.width(), rows->row(y - top));
    return rows;
}

// What a filter promises by its row reach, checked for every filter that makes the promise,
// on a tall picture with translucent pixels: each band rendered over no more than its reach
// of rows on either side (cut at the picture's edges) is that band of the whole output, byte
// for byte, wherever the band begins.
TEST(BandedFilter, EveryBandOfAFilterWithARowReachComesFromItsWindowAlone) {
    const int width = 37, height = 1201, bandRows = 97;
    auto picture = Image::make(grainyPicture(width, height, true));
    const Bitmap& pixels = *picture->bitmap();
    struct Variant {
        std::string filter;
        Parameters parameters;
    };
    std::vector<Variant> variants = {{"CIGaussianBlur", {{kCIInputRadiusKey, 3.0}}},
                                     {"CIGaussianBlur", {{kCIInputRadiusKey, 37.0}}},
                                     {"CIUnsharpMask", {{kCIInputRadiusKey, 12.0}}}};
    for (const std::string& name : FilterRegistry::shared().names())
        variants.push_back({name, {}});
    int checked = 0;
    for (const Variant& v : variants) {
        auto filter = filterNamed(v.filter, v.parameters);
        std::optional<int> reach = filter->rowReach();
        if (!reach) continue;
        SCOPED_TRACE(v.filter + " reaching " + std::to_string(*reach) + " rows");
        ++checked;
        ASSERT_TRUE(filter->setValue(kCIInputImageKey, picture).ok());
        Bitmap whole = *renderOutput(*filter->outputImage(), Rect(0, 0, width, height));
        for (int first = 0; first < height; first += bandRows) {
            int count = std::min(bandRows, height - first);
            int top = std::max(0, first - *reach), end = std::min(height, first + count + *reach);
            auto band = filter->outputOver(rowsOf(pixels, top, end))
                            ->render(Rect(0, first - top, width, count));
            ASSERT_TRUE(band);
            ASSERT_TRUE(*band == *rowsOf(whole, first, first + count)) << "band at row " << first;
        }
    }
    EXPECT_GT(checked, 10);
}

// Bands of the rows asked for, or four reaches for a wider kernel: a blur of radius 10
// reaches 28 rows, so its bands are 112 rows; one of radius 2.5 reaches 7.
TEST(BandedFilter, GivesTheWholePictureFilterByteForByte) {
    struct Case {
        const char* name;
        int width, height;
        const char* filter;
        Parameters parameters;
        int bandRows; // 0: bands of the size duet-cli takes
        double quality;
    } cases[] = {
        {"blur, three bands, the last short",
         150,
         301,
         "CIGaussianBlur",
         {{kCIInputRadiusKey, 10.0}},
         64,
         0.92},
        {"blur, a last band of one row",
         61,
         225,
         "CIGaussianBlur",
         {{kCIInputRadiusKey, 10.0}},
         64,
         0.92},
        {"small blur, many bands, odd width",
         97,
         333,
         "CIGaussianBlur",
         {{kCIInputRadiusKey, 2.5}},
         64,
         0.7},
        {"blur wider than the picture, one band",
         60,
         50,
         "CIGaussianBlur",
         {{kCIInputRadiusKey, 100.0}},
         16,
         0.92},
        {"no blur at all", 33, 70, "CIGaussianBlur", {{kCIInputRadiusKey, 0.0}}, 16, 0.92},
        {"median, three bands", 53, 130, "CIMedianFilter", {}, 64, 0.92},
        {"median of a single row", 300, 1, "CIMedianFilter", {}, 64, 0.92},
        {"median, exactly two bands", 64, 128, "CIMedianFilter", {}, 64, 0.5},
        {"median, bands of one row", 20, 9, "CIMedianFilter", {}, 1, 0.92},
        {"unsharp mask", 70, 150, "CIUnsharpMask", {{kCIInputRadiusKey, 2.5}}, 64, 0.92},
        {"sepia", 51, 129, "CISepiaTone", {}, 40, 0.92},
        {"colour controls", 45, 200, "CIColorControls", {{kCIInputSaturationKey, 1.6}}, 64, 0.92},
        {"photo effect", 80, 65, "CIPhotoEffectNoir", {}, 64, 0.92},
        {"blur in duet-cli's bands",
         2100,
         2100,
         "CIGaussianBlur",
         {{kCIInputRadiusKey, 10.0}},
         0,
         0.92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto jpeg = jpegOf(grainyPicture(c.width, c.height, false));
        auto filter = filterNamed(c.filter, c.parameters);
        int bandPixels = c.bandRows ? c.bandRows * c.width : BandedFilter::kBandPixels;
        auto banded = BandedFilter::filterJpeg(jpeg, *filter, c.quality, bandPixels);
        ASSERT_TRUE(banded.ok()) << banded.error().toString();
        EXPECT_TRUE(*banded == wholeFiltered(jpeg, *filter, c.quality));
    }
}

TEST(BandedFilter, RefusesWhatOnlyTheWholeRoadTakesAndReportsBrokenFiles) {
    auto jpeg = jpegOf(grainyPicture(40, 30, false));
    auto turned = turnedByExif(jpeg);
    auto cmyk = jpegOf(Bitmap(40, 30, PixelFormat::CMYK8));
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
    struct Case {
        const char* name;
        const std::vector<uint8_t>& jpeg;
        const char* filter;
        int code;
    } cases[] = {
        {"a filter that needs the whole picture", jpeg, "CIVignette", kImageCodecUnknownFormat},
        {"turned by Exif", turned, "CIGaussianBlur", kImageCodecUnknownFormat},
        {"CMYK", cmyk, "CISepiaTone", kImageCodecUnknownFormat},
        {"cut short", cut, "CIMedianFilter", kImageCodecCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = BandedFilter::filterJpeg(c.jpeg, *ImageFilter::named(c.filter), 0.9);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, c.code) << result.error().toString();
    }
}

} // namespace
} // namespace duet
