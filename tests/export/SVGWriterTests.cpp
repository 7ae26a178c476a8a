/*
 * Checks the SVG export on two levels: svgText for the exact document text, and svgDownload for
 * the file, the record and the console line. The picture travels inside the document as a base64
 * PNG, so the tests cut it out and decode it to look at its pixels. Width and height are written
 * in points, while the embedded PNG keeps the full pixel resolution. File tests run in a temporary
 * home and look for the fixed name UntitledSVG.svg.
 */
#include "ExportFixtures.h"
#include "TempDir.h"
#include "export/SVGDownload.h"
#include "export/SVGFunction.h"
#include "platform/base/Base64.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace duet {
namespace {

using test::halvesPicture;
using test::pixelAt;

// An unreadable file and an empty one both give empty text.
std::string fileText(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The PNG inside the document's data address.
std::optional<DecodedImage> embeddedPicture(const std::string& svg) {
    const std::string prefix = "data:image/png;base64,";
    size_t begin = svg.find(prefix);
    if (begin == std::string::npos) return std::nullopt;
    begin += prefix.size();
    // Base64 contains no quotation mark, so the next one ends the attribute and the data runs up
    // to it.
    std::string b64 = svg.substr(begin, svg.find('"', begin) - begin);
    auto bytes = base64Decode(b64);
    if (!bytes) return std::nullopt;
    auto decoded = decodeImage(*bytes);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

TEST(SvgText, PiecesInOrderWithPointSizeAndFullResolution) {
    auto picture = halvesPicture(1170, 1170, 3.0); // 390 x 390 points
    std::string svg = svgText(*picture, 390, 390);
    auto png = encodePNG(*picture->bitmap());
    ASSERT_TRUE(png);
    // The whole text is compared, so spacing, number format and attribute order are all fixed
    // here. The expected base64 is encoded afresh from the same bitmap, which works because equal
    // pixels must encode to equal bytes.
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"390.0\" "
                           "height=\"390.0\" viewBox=\"0 0 390.0 390.0\">\n"
                           "    <image href=\"data:image/png;base64," +
                           base64Encode(*png) + "\" width=\"390.0\" height=\"390.0\" />\n</svg>";
    EXPECT_EQ(svg, expected);
    auto embedded = embeddedPicture(svg);
    ASSERT_TRUE(embedded);
    // 390 points at 3x are 1170 pixels: the size in the text must not shrink the embedded picture.
    EXPECT_EQ(embedded->bitmap.width(), 1170);
}

TEST(SvgText, EmptyPictureGivesEmptyText) {
    EXPECT_EQ(svgText(*Image::make(Bitmap()), 0, 0), "");
}

class SVGDownloadTest : public ::testing::Test {
protected:
    test::TempHome home;
    std::filesystem::path target() const { return Files::documents() / "UntitledSVG.svg"; }
};

TEST_F(SVGDownloadTest, WritesAParsableDocumentAndSaysWhere) {
    ConsoleCapture console;
    auto details = svgDownload(halvesPicture(30, 20, 1.0), false, 2.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->saveType, SavingtypeMethod::SVG);
    EXPECT_EQ(details->sharedURL, target());
    EXPECT_EQ(console.lines(), std::vector<std::string>{"SVG file saved to: " + target().string()});
    std::string text = fileText(target());
    // Without this check a text shorter than six characters would make size() - 6 wrap round, and
    // substr would throw.
    ASSERT_GE(text.size(), 6u);
    EXPECT_EQ(text.substr(text.size() - 6), "</svg>"); // no line feed after it
    // xmllint exits with 0 only if the document parses; --noout stops it from printing the
    // document. The quotes keep a path with spaces in one piece.
    std::string check = "xmllint --noout '" + target().string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_F(SVGDownloadTest, TransparencyKeptOrFlattenedOntoWhite) {
    for (bool keep : {false, true}) {
        auto working = halvesPicture(40, 40, 1.0, true);
        auto details = svgDownload(working, keep, 1.0);
        ASSERT_TRUE(details);
        auto embedded = embeddedPicture(fileText(target()));
        ASSERT_TRUE(embedded);
        // (2, 2) lies in the clear 10 x 10 corner, since picture and export are both at scale 1.
        auto corner = pixelAt(embedded->bitmap, 2, 2);
        if (keep) {
            EXPECT_EQ(corner[3], 0);
            // With transparency kept there is nothing to redraw, so the record holds the very
            // picture that was passed in.
            EXPECT_EQ(details->shareimage, working);
        } else {
            EXPECT_EQ(corner, (std::array<int, 4>{255, 255, 255, 255}));
            // The record carries the white-backed picture that was embedded.
            EXPECT_EQ(pixelAt(*details->shareimage->bitmap(), 2, 2), corner);
        }
    }
}

TEST_F(SVGDownloadTest, SecondExportReplacesTheFirst) {
    ASSERT_TRUE(svgDownload(halvesPicture(30, 20), true, 1.0));
    ASSERT_TRUE(svgDownload(halvesPicture(10, 20), true, 1.0));
    // Both exports use the same name, so finding the second picture's width of 10 shows that the
    // first text is gone.
    EXPECT_NE(fileText(target()).find("width=\"10.0\""), std::string::npos);
}

TEST_F(SVGDownloadTest, EmptyPictureIsWrittenAsAnEmptyFile) {
    // Unlike the PNG export, this one still hands on a record for an empty picture. The file then
    // holds the empty text that svgText returns.
    auto details = svgDownload(Image::make(Bitmap()), true, 1.0);
    ASSERT_TRUE(details);
    EXPECT_EQ(fileText(target()), "");
}

} // namespace
} // namespace duet
