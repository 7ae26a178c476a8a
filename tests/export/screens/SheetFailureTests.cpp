// A writer that fails takes the overlay down, leaves the sheet open for another try, hands
// nothing to the editor, says why on the console and leaves the previous file as it was.
#include "../ExportFixtures.h"
#include "ReadOnlyFolder.h"
#include "SaveRoadFixture.h"
#include "SmallDisk.h"
#include "export/TiffFunction.h"
#include "export/screens/MP4VideoController.h"
#include "export/screens/TiffController.h"
#include "platform/base/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressOverlay.h"
#include "video/MP4Function.h"

#include <QTest>
#include <fstream>

namespace duet::test {
namespace {

// Fixture for saves that must not succeed. The tests put a known text where the export would go,
// make the writer fail, and then check the overlay, the editor and the old text.
class FailureTest : public SaveRoadTest {
protected:
    FailureTest() { usePhoto(halvesPicture(60, 40)); }

    // Returns the base type so that one loop can drive sheets of several formats. Tests that need
    // a sheet's own fields cast the result.
    std::shared_ptr<OptionSheetController> open(SavingtypeMethod format) {
        auto sheet = editor->openSheet(format);
        settle();
        return sheet;
    }
    void press(OptionSheetController& sheet, const char* button) {
        QTest::mouseClick(sheet.outlet<Button>(button), Qt::LeftButton);
        queue_->runPending();
        settle();
    }
    // The pointer comparison makes sure that the very same sheet is still presented, not a new one
    // opened in its place.
    void expectSheetStays(const std::shared_ptr<OptionSheetController>& sheet) {
        EXPECT_FALSE(ProgressOverlay::isVisible());
        EXPECT_TRUE(editor->results.empty());
        EXPECT_EQ(editor->presentedViewController(), sheet.get());
    }
    static std::filesystem::path oldFile(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before any writer starts.
        std::ofstream(path) << "the previous export";
        return path;
    }
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FailureTest, AReadOnlyDocumentsFolderKeepsThePreviousFileAndTheSheetCanTryAgain) {
    struct Case {
        SavingtypeMethod format;
        const char* button;
        const char* file;
        const char* console;
    };
    // The print sheet appears with UntitledPdf.pdf because its crop marks are left off here. It
    // shares that name with the standard PDF, and oldFile() puts the old text back before each
    // case.
    const std::vector<Case> cases = {
        {SavingtypeMethod::PNG, "downloadBtn", "default.png", "Error saving image: "},
        {SavingtypeMethod::PDFStandard, "downloadbtn", "UntitledPdf.pdf",
         "Could not create PDF file: "},
        {SavingtypeMethod::PDFPrint, "downloadbtn", "UntitledPdf.pdf",
         "Could not create PDF file: "},
        {SavingtypeMethod::SVG, "downloadBtn", "UntitledSVG.svg", "Failed to save SVG file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Has to come before the folder is made read-only, or the old file itself couldn't be
        // written.
        const auto previous = oldFile(Files::documents() / c.file);
        auto sheet = open(c.format);
        {
            // The guard covers the first press alone. It ends with the block, so the folder can be
            // written again when the same sheet is pressed a second time.
            ReadOnlyFolder readOnly(Files::documents());
            press(*sheet, c.button);
        }
        expectSheetStays(sheet);
        // The expected text stops at the colon, so the reason that follows may differ between
        // systems.
        EXPECT_TRUE(consoleHas(c.console));
        EXPECT_EQ(contents(previous), "the previous export");

        press(*sheet, c.button);
        ASSERT_EQ(editor->results.size(), 1u) << "the sheet is ready for another try";
        EXPECT_NE(contents(previous), "the previous export");
        // The next case expects an empty list after its failed press.
        editor->results.clear();
    }
}

TEST_F(FailureTest, AFullOrReadOnlyDocumentsDiskGivesEachWriterItsLineWithTheCause) {
    struct Case {
        SavingtypeMethod format;
        const char* button;
        const char* console;
    };
    const std::vector<Case> writers = {
        {SavingtypeMethod::PNG, "downloadBtn", "Error saving image: "},
        {SavingtypeMethod::PDFStandard, "downloadbtn", "Could not create PDF file: "},
        {SavingtypeMethod::PDFPrint, "downloadbtn", "Could not create PDF file: "},
        {SavingtypeMethod::SVG, "downloadBtn", "Failed to save SVG file: "},
        {SavingtypeMethod::MP4Video, "downloadButton", "Error converting video: "},
    };
    // A picture whose files no corner of the full disk's last page can take.
    usePhoto(halvesPicture(600, 400));
    for (const DiskFault& d : kDiskFaults) {
        for (const Case& c : writers) {
            SCOPED_TRACE(std::string(d.name) + " " + c.console);
            SmallDisk disk(Files::documents());
            if (!disk.mounted()) GTEST_SKIP() << disk.whyNotMounted();
            disk.apply(d);
            auto sheet = open(c.format);
            const std::size_t before = console_.lines().size();
            const auto failureLine = [&]() -> std::optional<std::string> {
                const auto lines = console_.lines();
                for (std::size_t i = before; i < lines.size(); ++i)
                    if (lines[i].rfind(c.console, 0) == 0) return lines[i];
                return std::nullopt;
            };
            press(*sheet, c.button);
            // The movie is made on threads of its own.
            ASSERT_TRUE(runUntil([&] { return failureLine().has_value(); }));
            settle();
            expectSheetStays(sheet);
            EXPECT_NE(failureLine()->find(d.cause), std::string::npos) << *failureLine();
            EXPECT_EQ(failureLine()->find("Success"), std::string::npos) << *failureLine();
            editor->dismiss(false);
            settle();
        }
    }
}

// The file doesn't exist, so no frame can be taken. The sheet still opens, with a null picture,
// and a press on its button has to end without a record.
TEST_F(FailureTest, AVideoWithoutAFrameGivesTheJPGSheetNothingToSave) {
    useVideo(home.path() / "missing.mp4");
    auto sheet = open(SavingtypeMethod::JPG);
    EXPECT_FALSE(sheet->tobeSavedimage);
    press(*sheet, "downloadBtn");
    expectSheetStays(sheet);
}

// Here the library refuses, not the disk. The click is followed by the same drain and queue steps
// as in a successful TIFF save, so the refusal has travelled the whole way before the checks.
TEST_F(FailureTest, TIFFRefusedByTheLibraryTakesTheOverlayDown) {
    auto library = openLibrary("denied");
    ASSERT_TRUE(library);
    TiffFunction writer(*library);

    auto sheet = std::static_pointer_cast<TiffController>(open(SavingtypeMethod::TIFF));
    sheet->writer = &writer;
    QTest::mouseClick(sheet->outlet<Button>("downloadBtn"), Qt::LeftButton);
    library->drain();
    queue_->runPending();
    settle();
    expectSheetStays(sheet);
}

TEST_F(FailureTest, MP4WithoutTheSilentTrackSaysSoAndKeepsThePreviousMovie) {
    const auto previous = oldFile(MP4Function::outputFolder() / "Convert.mp4");
    auto sheet = std::static_pointer_cast<MP4VideoController>(open(SavingtypeMethod::MP4Video));
    // Cleared after opening, since the sheet sets the address itself when it opens.
    sheet->audioURL.reset();
    press(*sheet, "downloadButton");
    expectSheetStays(sheet);
    EXPECT_TRUE(consoleHas("fail: the resource Blank Audio.mp3 is missing"));
    EXPECT_EQ(contents(previous), "the previous export");
}

TEST_F(FailureTest, AnMP4ConversionFailureTakesTheOverlayDownAndKeepsThePreviousMovie) {
    const auto previous = oldFile(MP4Function::outputFolder() / "Convert.mp4");
    // oldFile() serves as a quick way to make a file that exists under a movie's name but holds
    // plain text, so the failure comes from its contents and not from a missing path.
    useVideo(oldFile(home.path() / "notes.mp4")); // not a movie: no export job can be made
    auto sheet = open(SavingtypeMethod::MP4Video);
    press(*sheet, "downloadButton");
    expectSheetStays(sheet);
    EXPECT_TRUE(consoleHas("Error converting video: Cannot create export session"));
    EXPECT_EQ(contents(previous), "the previous export");
}

} // namespace
} // namespace duet::test
