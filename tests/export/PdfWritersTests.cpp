/*
 * Writes PDFs through the standard and print exports and reads them back from disk, so the checks
 * rest on the finished file as well as on the returned record. pdfinfo gives the page size and
 * qpdf checks the structure, while test helpers list the placed pictures and rectangles, render
 * the page or expose its objects. The picture's red and blue halves show where it landed on a
 * rendered page. Fixed file names are looked up in the documents folder of the fixture's temporary
 * home. The print layouts run as a table over crop marks and notes, and the last test covers a
 * folder that can't be written.
 */
#include "ExportFixtures.h"
#include "PdfContent.h"
#include "ReadOnlyFolder.h"
#include "TempDir.h"
#include "export/PDFPrintDownload.h"
#include "export/PDFPrintFunction.h"
#include "export/PDFStandardDownload.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::contains;
using test::halvesPicture;

// Page size in points. Both stay zero when no size could be read, which no expected page matches.
struct PageSize {
    double width = 0, height = 0;
};

PageSize pageSize(const std::filesystem::path& pdf) {
    auto run = test::runTool("pdfinfo " + test::quoted(pdf));
    PageSize size;
    auto at = run.output.find("Page size:");
    // Without a "Page size:" line the zeros are returned and the caller's comparison fails. The
    // spaces in the sscanf pattern match any run of blanks, so the tool's column padding doesn't
    // matter.
    if (at != std::string::npos)
        std::sscanf(run.output.c_str() + at, "Page size: %lf x %lf", &size.width, &size.height);
    return size;
}

// qpdf also exits with a non-zero status for mere warnings, so a file that it can repair doesn't
// pass either.
bool qpdfAccepts(const std::filesystem::path& pdf) {
    return test::runTool("qpdf --check " + test::quoted(pdf)).exitCode == 0;
}

class PdfWritersTest : public ::testing::Test {
protected:
    test::TempHome home;
    std::filesystem::path documents(const std::string& name) { return Files::documents() / name; }
};

TEST_F(PdfWritersTest, StandardPageIsThePictureItself) {
    auto working = halvesPicture(100, 80, 0.1); // 1000 x 800 points
    auto details = pdfStandardDownload(working, false);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sharedURL, documents("UntitledPdf.pdf"));
    EXPECT_EQ(details->shareimage, working);
    EXPECT_EQ(details->saveType, SavingtypeMethod::PDFStandard);
    EXPECT_TRUE(qpdfAccepts(*details->sharedURL));
    auto size = pageSize(*details->sharedURL);
    EXPECT_DOUBLE_EQ(size.width, 1000);
    EXPECT_DOUBLE_EQ(size.height, 800);
    auto content = test::pageContent(*details->sharedURL, 800);
    EXPECT_TRUE(contains(content.images, Rect(0, 0, 1000, 800)));
}

TEST_F(PdfWritersTest, StandardNotesPage) {
    auto details = pdfStandardDownload(halvesPicture(100, 80, 0.1), true);
    ASSERT_TRUE(details);
    auto pdf = documents("NotesPDF.pdf");
    EXPECT_EQ(details->sharedURL, pdf);
    EXPECT_TRUE(qpdfAccepts(pdf));
    auto size = pageSize(pdf);
    EXPECT_DOUBLE_EQ(size.width, 1000);
    // The notes page keeps the picture's width and adds 100 points of height, 800 + 100.
    EXPECT_DOUBLE_EQ(size.height, 900);
    auto content = test::pageContent(pdf, 900);
    // The picture is drawn at half size, 500 x 400, centred across the page at (1000 - 500) / 2 =
    // 250 and 50 points from the top.
    EXPECT_TRUE(contains(content.images, Rect(250, 50, 500, 400)));
    // The frame reaches 1.5 points past the picture at the left and right, 250 - 1.5 = 248.5 and
    // 500 + 3 = 503, and not at all above or below.
    EXPECT_TRUE(contains(content.rectangles, Rect(248.5, 50, 503, 400))); // the white frame

    Bitmap page = test::renderPage(pdf);
    ASSERT_FALSE(page.isEmpty());
    // The picture covers x 250 to 750 on the page, so its halves meet at 500. The samples at 300
    // and 700 lie well inside either colour.
    EXPECT_GT(test::rgbAt(page, 300, 250)[0], 180); // the red half of the picture
    EXPECT_GT(test::rgbAt(page, 700, 250)[2], 150); // the blue half
    // "Page 1 of 1" in (850, 800, 150, 30): ink inside, none beside it.
    int inkInside = 0, inkOutside = 0;
    // The searched area reaches 150 pixels left of the caption's box and 10 above and below it, so
    // text that is shifted or too large shows up as ink outside.
    for (int y = 790; y < 840; ++y)
        for (int x = 700; x < 1000; ++x) {
            bool inCaption = x >= 850 && y >= 800 && y < 830;
            (inCaption ? inkInside : inkOutside) += test::isDark(page, x, y);
        }
    EXPECT_GT(inkInside, 100);
    EXPECT_EQ(inkOutside, 0);
}

TEST_F(PdfWritersTest, SecondNotesExportReplacesTheFirst) {
    ASSERT_TRUE(pdfStandardDownload(halvesPicture(100, 80, 0.1), true));
    ASSERT_TRUE(pdfStandardDownload(halvesPicture(60, 40, 0.1), true));
    // 60 pixels at scale 0.1 are 600 points, so a width of 1000 would mean the first file was
    // still there.
    EXPECT_DOUBLE_EQ(pageSize(documents("NotesPDF.pdf")).width, 600);
    // The notes export has its own file name and must not write the plain page as well.
    EXPECT_FALSE(std::filesystem::exists(documents("UntitledPdf.pdf")));
}

// One row of the print table: the two switches, then the file name, page size and picture position
// they must lead to. Positions are in points from the top-left corner of the page.
struct PrintCase {
    bool crop, notes;
    const char* file;
    double pageWidth, pageHeight;
    Rect picture;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from PdfWritersTest.
class PrintLayoutTest : public PdfWritersTest, public ::testing::WithParamInterface<PrintCase> {};

// A 1000 x 800-pixel capture at 3x: the converted picture has one point per pixel.
TEST_P(PrintLayoutTest, PageAndPicture) {
    const PrintCase& c = GetParam();
    // The first flag asks for RGB; the CMYK test below passes false.
    auto details = pdfPrintDownload(halvesPicture(1000, 800, 3.0), true, c.crop, c.notes);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->sharedURL, documents(c.file));
    EXPECT_EQ(details->saveType, SavingtypeMethod::PDFPrint);
    EXPECT_EQ(details->shareimage->size(), (Size{1000, 800}));
    EXPECT_TRUE(qpdfAccepts(*details->sharedURL));
    auto size = pageSize(*details->sharedURL);
    EXPECT_DOUBLE_EQ(size.width, c.pageWidth);
    EXPECT_DOUBLE_EQ(size.height, c.pageHeight);
    auto content = test::pageContent(*details->sharedURL, c.pageHeight);
    EXPECT_TRUE(contains(content.images, c.picture));
}

// Crop marks add 20 points on each side: 1000 + 40 by 800 + 40. Notes halve what they hold: with
// marks that is 1040 x 840 drawn as 520 x 420 at (1040 - 520) / 2 = 260, on a page 50 points
// taller than 840. Without marks it is 500 x 400 at 250, on a page 100 points taller than 800.
INSTANTIATE_TEST_SUITE_P(
    FourFiles, PrintLayoutTest,
    ::testing::Values(PrintCase{true, false, "CropMarks.pdf", 1040, 840, Rect(20, 20, 1000, 800)},
                      PrintCase{true, true, "Crop&Note.pdf", 1040, 890, Rect(260, 50, 520, 420)},
                      PrintCase{false, true, "Notes.pdf", 1000, 900, Rect(250, 50, 500, 400)},
                      PrintCase{false, false, "UntitledPdf.pdf", 1000, 800, Rect(0, 0, 1000, 800)}),
    [](const ::testing::TestParamInfo<PrintCase>& info) {
        // Test names may hold only letters, digits and underscores, so a file name such as
        // Crop&Note.pdf can't serve. The two flags differ from row to row, which keeps the names
        // unique.
        return std::string(info.param.crop ? "CropMarks" : "NoMarks") +
               (info.param.notes ? "WithNotes" : "NoNotes");
    });

TEST_F(PdfWritersTest, CropMarksWhereTheyStand) {
    ConsoleCapture console;
    auto details = pdfPrintDownload(halvesPicture(1000, 800), true, true, false);
    ASSERT_TRUE(details);
    EXPECT_EQ(console.lines(), std::vector<std::string>{"done"});
    auto marks = test::pageContent(*details->sharedURL, 840).rectangles;
    // Two marks per corner, 10 points long and 0.5 thick, ending 10 points short of the picture's
    // edges at 20, 1020 and 820. Most are centred on their edge, as in 20 - 0.25 = 19.75, but the
    // right-hand upright marks start at 1020.25, just outside it.
    for (Rect mark :
         {Rect(0, 19.75, 10, 0.5), Rect(19.75, 0, 0.5, 10), Rect(1030, 19.75, 10, 0.5),
          Rect(1020.25, 0, 0.5, 10), Rect(0, 819.75, 10, 0.5), Rect(19.75, 830, 0.5, 10),
          Rect(1030, 819.75, 10, 0.5), Rect(1020.25, 830, 0.5, 10)})
        EXPECT_TRUE(contains(marks, mark)) << mark.x() << "," << mark.y();
    auto objects = test::pdfObjects(*details->sharedURL);
    auto page = test::findObject(objects, "/Type", "/Page");
    ASSERT_TRUE(page.contains("/TrimBox"));
    // A PDF box lists two opposite corners, not a width and height: 20 + 1000 = 1020 and 20 + 800
    // = 820.
    EXPECT_EQ(page["/TrimBox"], nlohmann::json({20, 20, 1020, 820}));
}

TEST_F(PdfWritersTest, CropMarksWithNotes) {
    auto details = pdfPrintDownload(halvesPicture(1000, 800), true, true, true);
    ASSERT_TRUE(details);
    auto marks = test::pageContent(*details->sharedURL, 890).rectangles;
    // The lower marks follow the taller page: 890 - 20 = 870 for the edge and 890 - 10 = 880 for
    // the start of the upright mark.
    EXPECT_TRUE(contains(marks, Rect(0, 869.75, 10, 0.5))); // bottom marks around 870
    EXPECT_TRUE(contains(marks, Rect(1020.25, 880, 0.5, 10)));
    Bitmap page = test::renderPage(*details->sharedURL);
    ASSERT_FALSE(page.isEmpty());
    int ink = 0;
    // The caption is looked for in the same box as on the notes page without marks, although this
    // page is 1040 points wide.
    for (int y = 800; y < 830; ++y)
        for (int x = 850; x < 1000; ++x)
            ink += test::isDark(page, x, y);
    EXPECT_GT(ink, 100); // "Page 1 of 1"
}

TEST_F(PdfWritersTest, CmykPrintCarriesCmykDataAndAnOutputIntent) {
    auto details = pdfPrintDownload(halvesPicture(64, 48, 3.0, true), false, true, false);
    ASSERT_TRUE(details);
    auto pixels = details->shareimage->bitmap();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->format(), PixelFormat::CMYK8);
    // pdfimages reports the colour space of the stored picture, so this shows that CMYK data went
    // into the file itself and not just into the record.
    auto list = test::runTool("pdfimages -list " + test::quoted(*details->sharedURL));
    EXPECT_NE(list.output.find("cmyk"), std::string::npos) << list.output;
    auto objects = test::pdfObjects(*details->sharedURL);
    auto catalog = test::findObject(objects, "/Type", "/Catalog");
    EXPECT_TRUE(catalog.contains("/OutputIntents"));
    EXPECT_TRUE(qpdfAccepts(*details->sharedURL));
}

TEST_F(PdfWritersTest, RgbConversionPutsTransparencyOnWhitePaper) {
    auto rgb = PDFPrintFunction::shared().convertToRGB(*halvesPicture(40, 40, 2.0, true));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->size(), (Size{40, 40})); // one point per pixel
    EXPECT_EQ(rgb->bitmap()->format(), PixelFormat::RGB8);
    // RGB8 has three bytes per pixel, so this is pixel (1, 1), inside the transparent 10 x 10
    // corner. The sum reaches 765 only if all three channels are 255.
    const uint8_t* corner = rgb->bitmap()->row(1) + 3;
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
    EXPECT_FALSE(PDFPrintFunction::shared().convertToRGB(*Image::make(Bitmap())));
}

TEST_F(PdfWritersTest, UnwritableDocumentsFolderIsReported) {
    ConsoleCapture console;
    // The results are declared outside the block so that the read-only guard ends before they are
    // checked.
    std::optional<SaveModelDetails> standard, print;
    {
        test::ReadOnlyFolder readOnly(Files::documents());
        standard = pdfStandardDownload(halvesPicture(20, 10), true);
        print = pdfPrintDownload(halvesPicture(20, 10), false, true, true);
    }
    EXPECT_FALSE(standard);
    EXPECT_FALSE(print);
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message open.
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("Could not create PDF file: ", 0), 0u);
}

} // namespace
} // namespace duet
