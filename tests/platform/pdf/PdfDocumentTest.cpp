/*
 * Writes small PDF files and judges them from outside: qpdf checks the structure, the pdfinfo,
 * pdfimages, pdffonts and pdftotext tools list the contents, and rendered pages are sampled pixel
 * by pixel. A typical test begins a page, draws, saves into the fixture's temporary folder and
 * inspects the file. Positions count from the top left with y growing downwards, and pages render
 * at one pixel per point, so drawing coordinates serve directly as pixel coordinates. Drawing
 * needs a page begun first, and a page that could not be made is reported only when the document
 * is saved.
 */
#include "platform/pdf/PdfDocument.h"

#include "PdfInspection.h"
#include "ReadOnlyFolder.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/graphics/CmykConverter.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::isDark;
using test::quoted;
using test::renderPage;
using test::rgbAt;
using test::runTool;

constexpr std::array<int, 3> white{255, 255, 255};

// Left half one colour, right half another: enough to see placement and orientation.
Bitmap twoColours(int width, int height, std::array<uint8_t, 4> left,
                  std::array<uint8_t, 4> right) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Column width / 2 is the first on the right: with a width of 100, columns 0 to 49 are
            // left and 50 to 99 right.
            const auto& px = x < width / 2 ? left : right;
            std::copy(px.begin(), px.end(), bitmap.row(y) + 4 * x);
        }
    return bitmap;
}

constexpr std::array<uint8_t, 4> red{255, 0, 0, 255};
constexpr std::array<uint8_t, 4> blue{0, 0, 255, 255};

// Channels are int so that a difference can go below zero before abs. The tolerance applies to
// each channel on its own and absorbs rounding in rendering.
bool near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 8) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

class PdfDocumentTest : public ::testing::Test {
protected:
    // Returns the path even when saving failed, as ASSERT cannot be used in a function that
    // returns a value. The failure is recorded and the test goes on.
    std::filesystem::path saved(PdfDocument& document, const std::string& name = "out.pdf") {
        auto path = dir / name;
        auto status = document.save(path);
        EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().toString());
        return path;
    }
    // qpdf ends with a code other than 0 for warnings as well as for errors, so a file that merely
    // draws a warning fails here too.
    bool qpdfCheckPasses(const std::filesystem::path& path) {
        auto run = runTool("qpdf --check " + quoted(path));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.exitCode == 0;
    }

    // One picture drawn on a 100 x 100 page and saved: the file must pass qpdf's check; what
    // pdfimages lists of it and the page rendered are for the test to look at.
    struct PicturePage {
        std::string imageList;
        Bitmap page;
    };
    // The page is always 100 x 100, so the rectangle and the points sampled later have to lie
    // within that. The picture is taken by value and moved on, which spares a copy when the caller
    // moves it in.
    PicturePage savedPicturePage(Bitmap picture, const Rect& where) {
        PdfDocument document;
        document.beginPage({100, 100});
        EXPECT_TRUE(document.drawImage(*Image::make(std::move(picture)), where));
        auto path = saved(document);
        qpdfCheckPasses(path);
        return {runTool("pdfimages -list " + quoted(path)).output, renderPage(path)};
    }

    test::TempDir dir;
};

TEST_F(PdfDocumentTest, PageHasTheAskedSizeAndPassesQpdfCheck) {
    PdfDocument document;
    document.beginPage({1000, 900});
    auto path = saved(document);
    qpdfCheckPasses(path);
    auto info = runTool("pdfinfo " + quoted(path));
    // The run of spaces is pdfinfo's own column padding and has to match exactly.
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       1000 x 900 pts"), std::string::npos)
        << info.output;
    // Soft masks and output intents need 1.4.
    EXPECT_NE(info.output.find("PDF version:     1.4"), std::string::npos) << info.output;
}

TEST_F(PdfDocumentTest, EachPageKeepsItsOwnSize) {
    PdfDocument document;
    document.beginPage({1040, 840});
    document.beginPage({200.5, 300});
    EXPECT_EQ(document.pageCount(), 2);
    auto path = saved(document);
    // Without a page range pdfinfo gives the size of the first page only.
    auto info = runTool("pdfinfo -f 1 -l 2 " + quoted(path));
    EXPECT_NE(info.output.find("Page    1 size:  1040 x 840 pts"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Page    2 size:  200.5 x 300 pts"), std::string::npos)
        << info.output;
}

TEST_F(PdfDocumentTest, PictureLandsWhereItWasPutTopLeftOrigin) {
    PdfDocument document;
    document.beginPage({1000, 900});
    auto image = Image::make(twoColours(100, 80, red, blue));
    // The rectangle is x, y, width and height, so the picture covers 250 to 750 across and 50 to
    // 450 down, and its colours meet at x = 500.
    ASSERT_TRUE(document.drawImage(*image, Rect(250, 50, 500, 400)));
    auto path = saved(document);
    qpdfCheckPasses(path);
    Bitmap page = renderPage(path);
    ASSERT_EQ(page.width(), 1000);
    ASSERT_EQ(page.height(), 900);
    // Points lie 5 pixels to either side of the edges and of the colour boundary, clear of any
    // blending there. Were y counted from the bottom, the picture would cover rows 450 to 850 and
    // the point at 500, 455 would not be white.
    struct Sample {
        int x, y;
        std::array<int, 3> rgb;
    } samples[] = {
        {255, 55, {255, 0, 0}},  {495, 445, {255, 0, 0}}, {505, 55, {0, 0, 255}},
        {745, 445, {0, 0, 255}}, {245, 200, white},       {755, 200, white},
        {500, 45, white},        {500, 455, white},       {100, 800, white},
    };
    for (const auto& s : samples)
        EXPECT_TRUE(near(rgbAt(page, s.x, s.y), s.rgb)) << "at " << s.x << "," << s.y;
    auto list = runTool("pdfimages -list " + quoted(path));
    EXPECT_NE(list.output.find("rgb"), std::string::npos) << list.output;
    // The bitmap has an alpha channel but is opaque throughout, so no mask may be stored.
    EXPECT_EQ(list.output.find("smask"), std::string::npos) << list.output;
}

TEST_F(PdfDocumentTest, PictureCompressedInSeveralBandsComesBackExactly) {
    // 700 x 600 RGB is over a megabyte, so it is deflated as more than one band.
    Bitmap bitmap(700, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 700; ++x) {
            uint8_t* p = bitmap.row(y) + 4 * x;
            // Red follows the row, blue the column and green both, so a row or band that ends up
            // in the wrong place changes the pixels. Full alpha keeps premultiplied and plain
            // values equal, which the exact comparison below relies on.
            p[0] = uint8_t(y), p[1] = uint8_t(y * 5 + x), p[2] = uint8_t(x / 3), p[3] = 255;
        }
    PdfDocument document;
    document.beginPage({700, 600});
    ASSERT_TRUE(document.drawBitmap(bitmap, Rect(0, 0, 700, 600)));
    auto path = saved(document);
    qpdfCheckPasses(path);
    // The stored pixels, as pdfimages takes them out losslessly.
    auto run = runTool("pdfimages -png " + quoted(path) + " " + quoted(dir / "extracted"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // pdfimages numbers the files it writes from 000, and this document holds one picture.
    auto extracted = Image::fromFile(dir / "extracted-000.png");
    ASSERT_TRUE(extracted.ok());
    // Brought back to the four-channel layout of the source, since the extracted picture need not
    // have an alpha channel.
    Bitmap pixels = extracted.value()->bitmap()->toRGBA();
    EXPECT_EQ(pixels, bitmap);
}

TEST_F(PdfDocumentTest, UprightPixelsOfARotatedPictureAreDrawn) {
    // Stored 80 x 100 with red on top; turned a quarter clockwise, red ends on the right.
    Bitmap stored(80, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 80; ++x) {
            const auto& px = y < 50 ? red : blue;
            std::copy(px.begin(), px.end(), stored.row(y) + 4 * x);
        }
    auto image = Image::make(std::move(stored), 1.0, ImageOrientation::Right);
    PdfDocument document;
    document.beginPage({200, 100});
    // Upright, the picture is 100 x 80 and is stretched over the whole page. The colour boundary,
    // halfway down the stored pixels, lands at x = 100, far from both sampled points.
    ASSERT_TRUE(document.drawImage(*image, Rect(0, 0, 200, 100)));
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(near(rgbAt(page, 20, 50), {0, 0, 255}));
    EXPECT_TRUE(near(rgbAt(page, 180, 50), {255, 0, 0}));
}

TEST_F(PdfDocumentTest, TransparentPictureGetsASoftMask) {
    // The right half starts out fully transparent and the loop below then overwrites its lower
    // part, which leaves three areas: opaque red, clear, and half-covered blue.
    Bitmap bitmap = twoColours(100, 100, red, {0, 0, 0, 0});
    // Half-covered blue, premultiplied: stored as (0, 0, 128, 128).
    for (int y = 50; y < 100; ++y)
        for (int x = 50; x < 100; ++x) {
            uint8_t* p = bitmap.row(y) + 4 * x;
            p[0] = 0, p[1] = 0, p[2] = 128, p[3] = 128;
        }
    auto [list, page] = savedPicturePage(std::move(bitmap), Rect(0, 0, 100, 100));
    EXPECT_NE(list.find("smask"), std::string::npos) << list;
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(near(rgbAt(page, 20, 20), {255, 0, 0}));
    EXPECT_TRUE(near(rgbAt(page, 80, 20), white)); // fully transparent: the paper shows
    // Coverage of 128/255 over white leaves 127 in red and green, while full blue stays at 255.
    // Had the premultiplied 128 been stored as the colour, blue would come out near 191.
    EXPECT_TRUE(near(rgbAt(page, 80, 80), {127, 127, 255}, 10)); // unpremultiplied blue, half
}

TEST_F(PdfDocumentTest, CmykPictureIsStoredAsDeviceCmyk) {
    Bitmap cmyk(60, 40, PixelFormat::CMYK8, ColorSpace::DeviceCMYK);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            uint8_t* p = cmyk.row(y) + 4 * x;
            p[0] = 0, p[1] = 255, p[2] = 255, p[3] = 0; // magenta + yellow: red
        }
    auto [list, page] = savedPicturePage(std::move(cmyk), Rect(20, 30, 60, 40));
    EXPECT_NE(list.find("cmyk"), std::string::npos) << list;
    ASSERT_FALSE(page.isEmpty());
    auto [r, g, b] = rgbAt(page, 50, 50);
    // The limits are wide because the renderer chooses how CMYK turns into RGB; only a clear red
    // is asked for.
    EXPECT_GT(r, 200);
    EXPECT_LT(g, 100);
    EXPECT_LT(b, 100);
    EXPECT_TRUE(near(rgbAt(page, 10, 50), white));
}

TEST_F(PdfDocumentTest, RgbPictureWithoutAlphaIsDeviceRgb) {
    Bitmap rgb(10, 10, PixelFormat::RGB8, ColorSpace::DeviceRGB);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // RGB8 has three bytes per pixel, hence the step of 3 instead of the 4 used elsewhere.
            uint8_t* p = rgb.row(y) + 3 * x;
            p[0] = 0, p[1] = 200, p[2] = 0;
        }
    PdfDocument document;
    document.beginPage({10, 10});
    ASSERT_TRUE(document.drawBitmap(rgb, Rect(0, 0, 10, 10)));
    auto path = saved(document);
    auto list = runTool("pdfimages -list " + quoted(path));
    EXPECT_NE(list.output.find("rgb"), std::string::npos) << list.output;
    EXPECT_TRUE(near(rgbAt(renderPage(path), 5, 5), {0, 200, 0}));
}

TEST_F(PdfDocumentTest, PictureWithoutPixelsIsRefused) {
    PdfDocument document;
    EXPECT_FALSE(document.drawBitmap(Bitmap(10, 10), Rect(0, 0, 10, 10))) << "no page yet";
    document.beginPage({10, 10});
    EXPECT_FALSE(document.drawImage(*Image::make(Bitmap()), Rect(0, 0, 10, 10)));
    // Neither refusal spoils the document: the page begun in between can still be saved.
    EXPECT_TRUE(document.save(dir / "empty-picture.pdf").ok());
}

TEST_F(PdfDocumentTest, StrokedHairlineRectangleSitsOnItsEdges) {
    PdfDocument document;
    document.beginPage({400, 300});
    document.setStrokeColor(Color::black());
    document.setLineWidth(1);
    // Edges on half points: a 1-point line centred there covers exactly one pixel row.
    document.strokeRect(Rect(100.5, 50.5, 200, 100));
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    // The middle of each of the four edges: left and right at x = 100 and 300, top and bottom at y
    // = 50 and 150.
    for (auto [x, y] : {std::pair{100, 100}, {300, 100}, {200, 50}, {200, 150}})
        EXPECT_TRUE(isDark(page, x, y)) << x << "," << y;
    // The left line runs from x = 100 to 101 and so fills column 100 alone. Its neighbours 99 and
    // 101 must stay light, as must the rows around the top line and the inside, which is not
    // filled.
    for (auto [x, y] : {std::pair{99, 100}, {101, 100}, {200, 49}, {200, 51}, {200, 100}})
        EXPECT_FALSE(isDark(page, x, y)) << x << "," << y;
}

TEST_F(PdfDocumentTest, FilledRectangleAndPolylineUseTheirColours) {
    PdfDocument document;
    document.beginPage({300, 200});
    document.setFillColor({0, 0, 1, 1});
    // Covers x 10 to 110 and y 20 to 70, so the sample at y = 40 is inside and the one at y = 80
    // is below it.
    document.fillRect(Rect(10, 20, 100, 50));
    document.setStrokeColor({1, 0, 0, 1});
    document.setLineWidth(4);
    document.strokePolyline({{150, 100}, {250, 100}, {250, 180}}, false);
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(near(rgbAt(page, 50, 40), {0, 0, 255}));
    EXPECT_TRUE(near(rgbAt(page, 50, 80), white)); // below the fill: y grows downwards
    EXPECT_TRUE(near(rgbAt(page, 200, 100), {255, 0, 0}));
    EXPECT_TRUE(near(rgbAt(page, 250, 150), {255, 0, 0}));
    EXPECT_TRUE(near(rgbAt(page, 200, 150), white)); // open: no closing diagonal
}

TEST_F(PdfDocumentTest, ClosedPolylineGetsItsClosingEdge) {
    PdfDocument document;
    document.beginPage({100, 100});
    document.setLineWidth(2);
    // No stroke colour is set, so the line is drawn in the black that a page starts with. The
    // closing edge runs from 90, 90 back to 10, 10 and passes through the middle of the page.
    document.strokePolyline({{10, 10}, {90, 10}, {90, 90}}, true);
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(isDark(page, 50, 50)); // on the diagonal back to the start
}

TEST_F(PdfDocumentTest, EveryPageStartsWithBlackOneWideStroke) {
    PdfDocument document;
    document.beginPage({100, 100});
    document.setStrokeColor({1, 0, 0, 1});
    document.setLineWidth(9);
    document.beginPage({100, 100});
    // Drawn on the second page without setting colour or width, so whatever the first page's
    // settings leave behind would show here.
    document.strokeRect(Rect(20.5, 20.5, 60, 60));
    Bitmap page = renderPage(saved(document), 2);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(near(rgbAt(page, 20, 50), {0, 0, 0}));
    EXPECT_FALSE(isDark(page, 23, 50));
}

// Dark pixels inside and outside a rectangle of a rendered page.
std::pair<int, int> darkInsideAndOutside(const Bitmap& page, const Rect& rect) {
    int inside = 0, outside = 0;
    // A pixel belongs to the rectangle when its centre does. With a left edge at 850, pixel 850
    // has its centre at 850.5 and counts as inside, while pixel 849 with 849.5 is outside.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (isDark(page, x, y)) (rect.contains({x + 0.5, y + 0.5}) ? inside : outside)++;
    return {inside, outside};
}

TEST_F(PdfDocumentTest, TextStaysInsideItsRectangleFromTheTop) {
    PdfDocument document;
    document.beginPage({1000, 900});
    // Touches the right edge of the page, as 850 + 150 = 1000, and is 30 high for a font size of
    // 25, so there is room for one line.
    Rect caption(850, 800, 150, 30);
    document.drawText("Page 1 of 1", caption, 25, Color::black());
    auto path = saved(document);
    qpdfCheckPasses(path);
    Bitmap page = renderPage(path);
    ASSERT_FALSE(page.isEmpty());
    auto [inside, outside] = darkInsideAndOutside(page, caption);
    // A low bar that only proves text was drawn; without it the check for no ink outside would
    // pass on a blank page.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // The first line's top is the rectangle's top: capitals reach the upper third.
    bool inkNearTop = false;
    // The top 10 of the caption's 30 rows.
    for (int y = 800; y < 810; ++y)
        for (int x = 850; x < 1000; ++x)
            inkNearTop |= isDark(page, x, y);
    EXPECT_TRUE(inkNearTop);
}

TEST_F(PdfDocumentTest, LongTextWrapsOntoFurtherLines) {
    PdfDocument document;
    document.beginPage({300, 200});
    Rect box(10, 10, 120, 150);
    document.drawText("Wrap these words", box, 20, Color::black());
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    // Counts dark pixels over the full page width, so ink to the left or right of the box would
    // count as well. The bottom row is not included.
    auto inkInRows = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                count += isDark(page, x, y);
        return count;
    };
    // The bands assume lines about 24 points apart, counted from the top of the box at y = 10.
    EXPECT_GT(inkInRows(10, 33), 0);  // first line
    EXPECT_GT(inkInRows(34, 57), 0);  // second line: the words did not fit one
    EXPECT_EQ(inkInRows(80, 200), 0); // nothing beyond the text
    EXPECT_EQ(darkInsideAndOutside(page, box).second, 0);
}

TEST_F(PdfDocumentTest, TextUsesTheGivenColour) {
    PdfDocument document;
    document.beginPage({200, 100});
    document.drawText("MMMM", Rect(0, 0, 200, 100), 60, {1, 0, 0, 1});
    Bitmap page = renderPage(saved(document));
    ASSERT_FALSE(page.isEmpty());
    int red = 0;
    // Counts nearly pure red only. The blended pixels along the letter edges do not count, so the
    // large font size is what brings the total well past the limit.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            red += near(rgbAt(page, x, y), {255, 0, 0}, 20);
    EXPECT_GT(red, 500);
}

TEST_F(PdfDocumentTest, BoldFontIsEmbedded) {
    PdfDocument document;
    document.beginPage({200, 100});
    // The escapes are the two UTF-8 bytes of an accented e. The letter t between them is no
    // hexadecimal digit and therefore ends the escape before it.
    document.drawText("Caption \xC3\xA9t\xC3\xA9", Rect(0, 0, 200, 100), 12, Color::black());
    auto path = saved(document);
    auto fonts = runTool("pdffonts " + quoted(path));
    // The name is searched for within the output because an embedded subset carries a prefix in
    // front of it.
    EXPECT_NE(fonts.output.find("DejaVuSansCondensed-Bold"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find(" yes "), std::string::npos) << fonts.output;
}

TEST_F(PdfDocumentTest, BrokenUtf8IsDrawnWithoutHarm) {
    // Runs once with the embedded font and once with the built-in fallback, as text has to be made
    // fit for either. The capture keeps the fallback notice out of the test output.
    for (const auto& font : {PdfDocument::defaultFontPath(), dir / "no-such-font.ttf"}) {
        ConsoleCapture quiet;
        PdfDocument document(font);
        document.beginPage({200, 100});
        // FF and FE occur nowhere in UTF-8, and the closing C3 announces a second byte that never
        // comes.
        document.drawText("ok \xFF\xFE bad \xC3", Rect(0, 0, 200, 50), 12, Color::black());
        // Two continuation bytes without a start, a three-byte sequence that lacks its last byte,
        // and a valid four-byte character beyond U+FFFF.
        document.drawText("\x80\x80\xE2\x82 \xF0\x9F\x98\x80", Rect(0, 50, 200, 50), 12,
                          Color::black());
        qpdfCheckPasses(saved(document));
    }
}

// What a reader prints besides its normal output: its warnings and errors about the file.
test::ToolRun complaintsOf(const std::string& commandLine) {
    // The redirect sits inside the braces, so only the command's standard output is dropped. The
    // shell needs the semicolon before the closing brace.
    return runTool("{ " + commandLine + " >/dev/null; }");
}

TEST_F(PdfDocumentTest, TextOpensQuietlyInReadersAndComesBackAsText) {
    struct Case {
        std::string name;
        std::string text;
        std::string extracted; // what text extraction must give back
        bool embeddedFont = true;
    };
    const std::string accents = "Gr\u00F6\u00DFe";
    // The dash and the tick lie beyond Latin-1, so they test more than a single-byte encoding
    // could hold.
    const std::string accentsDashTick = accents + " \u2013 \u2713";
    // One code from each block of the text map: Cyrillic, then Hangul and a full-width pound
    // sign, which the font lacks. No spaces: pdftotext reads evenly spaced single letters as
    // letter-spaced text and leaves them out.
    const std::string everyMapBlock = "\u0416\uAC00\uFFE1";
    // For the broken text only the readable start is expected back; what stands in for the bad
    // bytes is left open. The last case has no embedded font and keeps to Latin-1 letters.
    const Case cases[] = {
        {"ascii", "Page 1 of 1", "Page 1 of 1"},
        {"accents dash tick", accentsDashTick, accentsDashTick},
        {"all map blocks", everyMapBlock, everyMapBlock},
        {"broken and astral", "ok \xFF\xFE \xF0\x9F\x98\x80 \xC3", "ok"},
        {"built-in font", accents, accents, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes in the notice that the case without a font file prints.
        ConsoleCapture fontNotice;
        PdfDocument document(c.embeddedFont ? PdfDocument::defaultFontPath()
                                            : dir / "no-such-font.ttf");
        document.beginPage({300, 100});
        document.drawText(c.text, Rect(0, 0, 300, 100), 14, Color::black());
        auto path = saved(document, c.name + ".pdf");
        auto textPath = dir / (c.name + ".txt");
        // Case names contain spaces and become file names, so each path has to be quoted. The
        // pdftotext command writes the file that is read after the loop.
        for (const auto& command :
             {"qpdf --check " + quoted(path), "pdfinfo " + quoted(path), "pdffonts " + quoted(path),
              "pdftoppm -r 20 -png " + quoted(path) + " " + quoted(dir / c.name),
              "pdftotext -enc UTF-8 " + quoted(path) + " " + quoted(textPath)}) {
            auto run = complaintsOf(command);
            EXPECT_EQ(run.exitCode, 0) << command;
            EXPECT_EQ(run.output, "") << command;
        }
        auto text = readFile(textPath);
        ASSERT_TRUE(text.ok());
        std::string extracted(text->begin(), text->end());
        // Searched for, not compared as a whole, because pdftotext adds line ends and a form feed
        // of its own.
        EXPECT_NE(extracted.find(c.extracted), std::string::npos) << extracted;
    }
}

TEST_F(PdfDocumentTest, MissingFontFallsBackToHelveticaWithOneLine) {
    ConsoleCapture capture;
    PdfDocument document(dir / "no-such-font.ttf");
    document.beginPage({200, 100});
    document.drawText("First", Rect(0, 0, 200, 50), 20, Color::black());
    document.drawText("Second", Rect(0, 50, 200, 50), 20, Color::black());
    auto path = saved(document);
    // Two texts were drawn, yet the notice may appear only once per document.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("Helvetica-Bold"), std::string::npos);
    auto fonts = runTool("pdffonts " + quoted(path));
    EXPECT_NE(fonts.output.find("Helvetica-Bold"), std::string::npos) << fonts.output;
    Bitmap page = renderPage(path);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_GT(darkInsideAndOutside(page, Rect(0, 0, 200, 100)).first, 50);
}

TEST_F(PdfDocumentTest, FilesThatAreNoFontAlsoFallBack) {
    // libharu itself would crash on the first two.
    auto notAFont = dir / "broken.ttf";
    ASSERT_TRUE(writeFileAtomically(notAFont, std::string("not a font")).ok());
    auto truncated = dir / "truncated.ttf";
    auto font = readFile(PdfDocument::defaultFontPath());
    ASSERT_TRUE(font.ok());
    // The first 4096 bytes keep the start of a real font file but cut off the data behind it, so a
    // look at the opening bytes alone would take it for a font. The default font must be at least
    // this long.
    ASSERT_TRUE(writeFileAtomically(truncated, std::span(font->data(), 4096)).ok());
    // The third path is a folder: it exists but cannot be read as a file.
    for (const auto& path : {notAFont, truncated, dir.path()}) {
        ConsoleCapture capture;
        PdfDocument document(path);
        document.beginPage({200, 100});
        document.drawText("Text", Rect(0, 0, 200, 100), 20, Color::black());
        // The local name hides the fixture's method, hence the explicit this.
        auto saved = this->saved(document);
        EXPECT_EQ(capture.lines().size(), 1u) << path;
        qpdfCheckPasses(saved);
    }
}

TEST_F(PdfDocumentTest, TrimBoxAndOutputIntentArePresent) {
    auto profile = readFile(CmykConverter::defaultProfilePath());
    ASSERT_TRUE(profile.ok());
    PdfDocument document;
    document.beginPage({1040, 840});
    document.setTrimBox(Rect(20, 20, 1000, 800));
    ASSERT_TRUE(document.setOutputIntent(profile.value(), "Print profile").ok());
    auto path = saved(document);
    qpdfCheckPasses(path);

    auto objects = test::pdfObjects(path);
    auto page = test::findObject(objects, "/Type", "/Page");
    ASSERT_TRUE(page.contains("/TrimBox")) << page.dump();
    // Bottom-left origin: the same 20-point margin on every side of this page.
    EXPECT_EQ(page["/TrimBox"], nlohmann::json({20, 20, 1020, 820}));

    auto catalog = test::findObject(objects, "/Type", "/Catalog");
    ASSERT_TRUE(catalog.contains("/OutputIntents")) << catalog.dump();
    auto intents = catalog["/OutputIntents"];
    ASSERT_EQ(intents.size(), 1u);
    // The array holds references to objects, not the dictionaries themselves, so each has to be
    // looked up among the objects.
    auto intent = test::objectDictionary(objects, intents[0].get<std::string>());
    EXPECT_EQ(intent["/S"], "/GTS_PDFX");
    // qpdf's JSON puts "u:" in front of text strings; it is not part of the name stored in the
    // file.
    EXPECT_EQ(intent["/OutputConditionIdentifier"], "u:Print profile");
    auto icc = test::objectDictionary(objects, intent["/DestOutputProfile"].get<std::string>());
    // Number of colour components in the profile: four for CMYK.
    EXPECT_EQ(icc["/N"], 4);

    // The embedded profile is the same bytes.
    auto reference = intent["/DestOutputProfile"].get<std::string>();
    // A reference reads like "12 0 R"; the part before the first space, here "12", is the object
    // number that qpdf expects.
    auto number = reference.substr(0, reference.find(' '));
    // Asks for the stream after decompression, as only then can it equal the profile. The binary
    // output goes to a file, which leaves error text in the captured output.
    auto shown = runTool("qpdf --show-object=" + number + " --filtered-stream-data " +
                         quoted(path) + " > " + quoted(dir / "icc.bin"));
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    auto embedded = readFile(dir / "icc.bin");
    ASSERT_TRUE(embedded.ok());
    EXPECT_EQ(embedded.value(), profile.value());
}

TEST_F(PdfDocumentTest, OutputIntentRefusesBytesThatAreNoProfile) {
    PdfDocument document;
    document.beginPage({100, 100});
    // Longer than the 128-byte header of an ICC profile, so it is not refused merely for being
    // short; a header of nothing but sevens lacks the profile signature.
    std::vector<uint8_t> junk(200, 7);
    auto status = document.setOutputIntent(junk, "junk");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain, "PDF");
    EXPECT_EQ(status.error().code, int(PdfError::BadProfile));
    // The refused intent leaves no trace that would stop the document from being saved.
    EXPECT_TRUE(document.save(dir / "still-fine.pdf").ok());
}

TEST_F(PdfDocumentTest, DocumentWithoutPagesIsAnError) {
    PdfDocument document;
    auto status = document.save(dir / "none.pdf");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain, "PDF");
    EXPECT_EQ(status.error().code, int(PdfError::NoPages));
    // The error must come without an empty file being left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdf"));
}

TEST_F(PdfDocumentTest, UnusablePageSizesAreErrorsNotBrokenFiles) {
    // The first two sizes have no area. The other two are positive but too small or too large for
    // a page, which has its own error code.
    struct Case {
        Size size;
        PdfError code;
    } cases[] = {
        {{0, 0}, PdfError::EmptyPage},
        {{100, -5}, PdfError::EmptyPage},
        {{1, 1}, PdfError::UnsupportedPageSize},
        {{20000, 100}, PdfError::UnsupportedPageSize},
    };
    for (const auto& c : cases) {
        PdfDocument document;
        // Gives no result here. The failure is kept in the document, the drawing calls after it
        // must cope with having no page, and save reports it with the code of the original cause.
        document.beginPage(c.size);
        document.setLineWidth(2); // drawing on a page that failed does nothing
        document.strokeRect(Rect(0, 0, 10, 10));
        document.drawText("x", Rect(0, 0, 10, 10), 10, Color::black());
        auto path = dir / "bad-size.pdf";
        auto status = document.save(path);
        ASSERT_FALSE(status.ok()) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(status.error().domain, "PDF");
        EXPECT_EQ(status.error().code, int(c.code));
        EXPECT_FALSE(status.error().description.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(PdfDocumentTest, UnwritableFolderGivesAnErrorAndKeepsTheOldFile) {
    auto folder = dir / "out";
    std::filesystem::create_directory(folder);
    auto path = folder / "UntitledPdf.pdf";
    ASSERT_TRUE(writeFileAtomically(path, std::string("previous export")).ok());
    PdfDocument document;
    document.beginPage({100, 100});
    {
        // The folder is read-only just for this block; the second save further down depends on it
        // being writable again.
        test::ReadOnlyFolder readOnly(folder);
        auto status = document.save(path);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().domain, "PDF");
        EXPECT_EQ(status.error().code, int(PdfError::WriteFailed));
        EXPECT_NE(status.error().description.find("UntitledPdf.pdf"), std::string::npos)
            << status.error().description;
    }
    // The failed save must not have touched the old file, neither emptied it nor written part of
    // the new one.
    auto kept = readFile(path);
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "previous export");
    // The same document saves fine once the folder can be written again.
    EXPECT_TRUE(document.save(path).ok());
    qpdfCheckPasses(path);
}

TEST_F(PdfDocumentTest, SavingReplacesAnExistingFile) {
    auto path = dir / "NotesPDF.pdf";
    // Both passes save to the same path, so the second meets the file of the first. Had that one
    // stayed, pdfinfo would report a width of 300.
    for (double width : {300.0, 500.0}) {
        PdfDocument document;
        document.beginPage({width, 200});
        ASSERT_TRUE(document.save(path).ok());
    }
    auto info = runTool("pdfinfo " + quoted(path));
    EXPECT_NE(info.output.find("500 x 200 pts"), std::string::npos) << info.output;
}

} // namespace
} // namespace duet
