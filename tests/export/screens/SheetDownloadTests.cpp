// The save road from each sheet's download button to the editor's hand-off: the file in the
// documents folder read back, the record the editor receives, and the overlay gone first.
#include "../ExportFixtures.h"
#include "PdfInspection.h"
#include "SaveRoadFixture.h"
#include "export/TiffFunction.h"
#include "export/screens/JPGController.h"
#include "export/screens/MP4VideoController.h"
#include "export/screens/PDFPrintController.h"
#include "export/screens/PDFStandardController.h"
#include "export/screens/PNGController.h"
#include "export/screens/SVGController.h"
#include "export/screens/TiffController.h"
#include "platform/base/Base64.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"

#include <QTest>
#include <fstream>
#include <sstream>

namespace duet::test {
namespace {

class DownloadTest : public SaveRoadTest {
protected:
    // 60 x 40 points at 3x, as the editor's composites come: red left, blue right, a
    // transparent top-left corner.
    DownloadTest() { usePhoto(halvesPicture(180, 120, 3.0, true)); }

    // Opens the sheet through the editor, as the app would, so the test also covers the editor's
    // choice of sheet. The cast gives null when the editor opens another type, so Sheet must be
    // the class that belongs to the format.
    template <class Sheet> std::shared_ptr<Sheet> open(SavingtypeMethod format) {
        auto sheet = std::dynamic_pointer_cast<Sheet>(editor->openSheet(format));
        settle();
        return sheet;
    }
    // Clicks the sheet's download button and lets the result and the editor's close finish.
    void download(OptionSheetController& sheet, const char* button) {
        // The outlet key is spelled differently from sheet to sheet: downloadBtn, downloadbtn and
        // downloadButton all occur, and the caller passes the one its sheet uses.
        QTest::mouseClick(sheet.outlet<Button>(button), Qt::LeftButton);
        // The click leaves its work in the queue, so it has to be run here before settle() can
        // bring the editor's close to an end.
        queue_->runPending();
        settle();
    }
    // The one result, with the sheet closed by the editor and no overlay left.
    SaveModelDetails result(SavingtypeMethod format) {
        // These are EXPECT checks because the ASSERT macros can't be used in a function that
        // returns a value. The early return for an empty list below takes over the guard before
        // results[0] is read.
        EXPECT_EQ(editor->results.size(), 1u);
        EXPECT_FALSE(ProgressOverlay::isVisible());
        EXPECT_FALSE(editor->overlayAtResult) << "the overlay goes before the hand-off";
        EXPECT_EQ(editor->presentedViewController(), nullptr);
        if (editor->results.empty()) return {};
        EXPECT_EQ(editor->results[0].saveType, format);
        EXPECT_TRUE(editor->results[0].shareimage);
        return editor->results[0];
    }
    // A file that can't be decoded fails here with its path and yields an empty bitmap, so the
    // caller's size checks fail too.
    static Bitmap decoded(const std::filesystem::path& file) {
        auto image = decodeImageFile(file);
        EXPECT_TRUE(image.ok()) << file;
        return image.ok() ? image->bitmap : Bitmap();
    }
    // Reads in binary mode so that the bytes come back as written, with no line-end conversion.
    static std::string text(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    static std::filesystem::path documents(const std::string& name) {
        return Files::documents() / name;
    }
};

TEST_F(DownloadTest, JPGHandsBackTheReencodedPictureAtTheChosenSizeAndWritesNoFile) {
    auto sheet = open<JPGController>(SavingtypeMethod::JPG);
    EXPECT_EQ(sheet->outlet<Label>("pxLbl")->text(), "180 x 120 px") << "the file's pixels";
    sheet->sizeSliderAction(0.5f);
    EXPECT_EQ(sheet->outlet<Label>("SizeValueLbl")->text(), "0.5");
    EXPECT_EQ(sheet->outlet<Label>("pxLbl")->text(), "90 x 60 px");
    sheet->qualitySlideraction(0.3f);
    EXPECT_EQ(sheet->outlet<Label>("qualityValueLbl")->text(), "3");
    EXPECT_EQ(sheet->outlet<Label>("fileSizeLbl")->text(), "File size: Medium");
    EXPECT_DOUBLE_EQ(sheet->qualityParameter, 0.3f);
    download(*sheet, "downloadBtn");
    SaveModelDetails details = result(SavingtypeMethod::JPG);
    EXPECT_FALSE(details.sharedURL);
    EXPECT_EQ(details.shareimage->size(), (Size{30, 20}));
    EXPECT_EQ(details.shareimage->pixelWidth(), 90) << "drawn at the picture's own scale";
    EXPECT_TRUE(std::filesystem::is_empty(Files::documents()));
}

TEST_F(DownloadTest, JPGUntouchedKeepsThePictureSizeAndForAVideoSavesItsFrame) {
    auto sheet = open<JPGController>(SavingtypeMethod::JPG);
    download(*sheet, "downloadBtn");
    EXPECT_EQ(result(SavingtypeMethod::JPG).shareimage->size(), (Size{60, 40}));

    editor->results.clear();
    useVideo(writeMovie("movie.mp4"));
    sheet = open<JPGController>(SavingtypeMethod::JPG);
    EXPECT_EQ(sheet->outlet<Label>("pxLbl")->text(), "64 x 48 px") << "the frame's own pixels";
    EXPECT_EQ(sheet->newWidth, 64);
    download(*sheet, "downloadBtn");
    EXPECT_EQ(result(SavingtypeMethod::JPG).shareimage->size(), (Size{64, 48}));
}

TEST_F(DownloadTest, AVideosFrameIsSavedAtTheClipsOwnSize) {
    // A 64 x 48 clip's frame is 64 x 48 pixels in every picture format, as a 1080p clip's is
    // 1920 x 1080: not multiplied by the display's scale of 3.
    useVideo(writeMovie("movie.mp4"));
    auto pixelWidth = [this](SavingtypeMethod format) -> int {
        editor->results.clear();
        switch (format) {
        case SavingtypeMethod::JPG:
            download(*open<JPGController>(format), "downloadBtn");
            return result(format).shareimage->pixelWidth();
        case SavingtypeMethod::PNG:
            download(*open<PNGController>(format), "downloadBtn");
            return decoded(*result(format).sharedURL).width();
        default: {
            download(*open<SVGController>(format), "downloadBtn");
            const std::string svg = text(*result(format).sharedURL);
            const std::string start = "data:image/png;base64,";
            const size_t from = svg.find(start) + start.size();
            auto png = base64Decode(svg.substr(from, svg.find('"', from) - from));
            auto embedded = png ? decodeImage(*png) : decodeImage({});
            return embedded.ok() ? embedded->bitmap.width() : 0;
        }
        }
    };
    for (SavingtypeMethod format :
         {SavingtypeMethod::JPG, SavingtypeMethod::PNG, SavingtypeMethod::SVG})
        EXPECT_EQ(pixelWidth(format), 64) << formatTitles[size_t(indexOf(format))];
}

// Both passes write the same default.png, so the second one also shows that an existing file is
// replaced.
TEST_F(DownloadTest, PNGWritesDefaultPngAtTheDisplayScaleFlattenedOrTransparent) {
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        editor->results.clear();
        auto sheet = open<PNGController>(SavingtypeMethod::PNG);
        if (transparent) sheet->handletrasnparentTap();
        download(*sheet, "downloadBtn");
        SaveModelDetails details = result(SavingtypeMethod::PNG);
        ASSERT_TRUE(details.sharedURL);
        EXPECT_EQ(*details.sharedURL, documents("default.png"));
        // Compares the picture objects, not their pixels: the record carries the editor's own
        // image while the flattened or scaled version goes to the file.
        EXPECT_EQ(details.shareimage, editor->content.image) << "the picture as loaded";
        Bitmap file = decoded(*details.sharedURL);
        // 60 x 40 points at the display scale of 3 give 180 x 120 pixels.
        EXPECT_EQ(file.width(), 180);
        EXPECT_EQ(file.height(), 120);
        // Pixel (2, 2) lies in the transparent corner, so its alpha tells the two modes apart: 0
        // when kept, 255 when flattened.
        EXPECT_EQ(pixelAt(file, 2, 2)[3], transparent ? 0 : 255);
        if (!transparent) {
            EXPECT_EQ(pixelAt(file, 2, 2)[0], 255) << "flattened onto white";
        }
        // Pixel (170, 110) is about (57, 37) in points, well inside the blue right half. It proves
        // that the whole picture was drawn and not just a 60 x 40 part of it.
        EXPECT_GT(pixelAt(file, 170, 110)[2], 150);
    }
}

// The notes choice changes both the file name and the page: the width stays at 60 and the height
// grows from 40 to 140, which leaves 100 points for the notes.
TEST_F(DownloadTest, PDFStandardWritesThePagePlainOrWithNotes) {
    for (bool notes : {false, true}) {
        SCOPED_TRACE(notes);
        editor->results.clear();
        auto sheet = open<PDFStandardController>(SavingtypeMethod::PDFStandard);
        if (notes) sheet->handlenotTap();
        download(*sheet, "downloadbtn");
        SaveModelDetails details = result(SavingtypeMethod::PDFStandard);
        ASSERT_TRUE(details.sharedURL);
        EXPECT_EQ(*details.sharedURL, documents(notes ? "NotesPDF.pdf" : "UntitledPdf.pdf"));
        EXPECT_EQ(details.shareimage, editor->content.image);
        Bitmap page = renderPage(*details.sharedURL);
        EXPECT_EQ(page.width(), 60);
        EXPECT_EQ(page.height(), notes ? 140 : 40);
    }
}

TEST_F(DownloadTest, PDFPrintConvertsToTheChosenProfileAndWritesTheMarkedPage) {
    auto sheet = open<PDFPrintController>(SavingtypeMethod::PDFPrint);
    sheet->handlecropTap();
    sheet->handleprofileTap();
    settle();
    ASSERT_TRUE(sheet->presentedViewController());
    sheet->passColorProfile(1);
    settle();
    download(*sheet, "downloadbtn");
    SaveModelDetails details = result(SavingtypeMethod::PDFPrint);
    ASSERT_TRUE(details.sharedURL);
    EXPECT_EQ(*details.sharedURL, documents("CropMarks.pdf"));
    auto pixels = details.shareimage->bitmap();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->format(), PixelFormat::CMYK8);
    EXPECT_EQ(details.shareimage->size(), (Size{180, 120})) << "one point per pixel";
    Bitmap page = renderPage(*details.sharedURL);
    EXPECT_EQ(page.width(), 220);
    EXPECT_EQ(page.height(), 160);
    EXPECT_TRUE(isDark(page, 4, 19)) << "the top-left crop mark";
}

TEST_F(DownloadTest, SVGEmbedsThePictureAsPNGInUntitledSvg) {
    auto sheet = open<SVGController>(SavingtypeMethod::SVG);
    download(*sheet, "downloadBtn");
    SaveModelDetails details = result(SavingtypeMethod::SVG);
    ASSERT_TRUE(details.sharedURL);
    EXPECT_EQ(*details.sharedURL, documents("UntitledSVG.svg"));
    const std::string svg = text(*details.sharedURL);
    // The sizes are in points with one decimal, so they stay 60.0 x 40.0 whatever the pixel size
    // of the embedded PNG.
    EXPECT_NE(svg.find(R"(width="60.0" height="40.0" viewBox="0 0 60.0 40.0")"), std::string::npos);
    const std::string start = "data:image/png;base64,";
    // The payload starts right after the prefix and ends at the attribute's closing quote. substr
    // takes a length, hence the subtraction of from.
    const size_t from = svg.find(start) + start.size();
    auto png = base64Decode(svg.substr(from, svg.find('"', from) - from));
    ASSERT_TRUE(png);
    auto embedded = decodeImage(*png);
    ASSERT_TRUE(embedded.ok());
    EXPECT_EQ(pixelAt(embedded->bitmap, 1, 1), (std::array<int, 4>{255, 255, 255, 255}))
        << "flattened onto white";
}

TEST_F(DownloadTest, TIFFWritesTheFileAndAddsItToTheLibrary) {
    auto library = openLibrary("authorized");
    ASSERT_TRUE(library);
    TiffFunction writer(*library);

    auto sheet = open<TiffController>(SavingtypeMethod::TIFF);
    sheet->writer = &writer;
    QTest::mouseClick(sheet->outlet<Button>("downloadBtn"), Qt::LeftButton);
    EXPECT_TRUE(ProgressOverlay::isVisible());
    library->drain();
    queue_->runPending();
    settle();
    SaveModelDetails details = result(SavingtypeMethod::TIFF);
    ASSERT_TRUE(details.sharedURL);
    EXPECT_EQ(details.sharedURL->extension(), ".tiff");
    Bitmap file = decoded(*details.sharedURL);
    EXPECT_EQ(file.width(), 180) << "the picture's own pixels";
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 1u);
}

TEST_F(DownloadTest, MP4TurnsAPhotoIntoAMovieWithTheSilentTrack) {
    auto sheet = open<MP4VideoController>(SavingtypeMethod::MP4Video);
    // The photo has no sound, so the movie's audio track has to come from this file, which the
    // sheet finds when it opens.
    ASSERT_TRUE(sheet->audioURL);
    sheet->qualitySliderAction(0.3f);
    EXPECT_EQ(sheet->outlet<Label>("sizelbl")->text(), "Low");
    QTest::mouseClick(sheet->outlet<Button>("downloadButton"), Qt::LeftButton);
    EXPECT_TRUE(ProgressOverlay::isVisible());
    // The movie is finished at a time the test can't know, so it polls until a record arrives.
    // ASSERT stops the test if none does.
    ASSERT_TRUE(runUntil([&] { return !editor->results.empty(); }));
    // The record arrives before the sheet has closed, and result() expects no presented
    // controller.
    settle();
    SaveModelDetails details = result(SavingtypeMethod::MP4Video);
    ASSERT_TRUE(details.sharedURL);
    EXPECT_EQ(*details.sharedURL, documents("Convert/Convert.mp4"));
    EXPECT_EQ(details.shareimage, editor->content.image);
    auto movie = Asset::open(*details.sharedURL);
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ((*movie)->tracksWithMediaType(MediaType::Video).size(), 1u);
    EXPECT_EQ((*movie)->tracksWithMediaType(MediaType::Audio).size(), 1u);
}

TEST_F(DownloadTest, MP4ReencodesAVideoAndCarriesItsFrame) {
    useVideo(writeMovie("movie.mp4"));
    auto sheet = open<MP4VideoController>(SavingtypeMethod::MP4Video);
    download(*sheet, "downloadButton");
    ASSERT_TRUE(runUntil([&] { return !editor->results.empty(); }));
    settle();
    SaveModelDetails details = result(SavingtypeMethod::MP4Video);
    ASSERT_TRUE(details.sharedURL);
    // For a video the record's picture is the frame the sheet took from it.
    EXPECT_EQ(details.shareimage, sheet->tobeSavedimage);
    auto movie = Asset::open(*details.sharedURL);
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ((*movie)->tracksWithMediaType(MediaType::Video)[0].naturalSize, (Size{64, 48}));
}

TEST_F(DownloadTest, OnTheWorkerTheOverlayStaysUpUntilTheWriterIsBack) {
    // Without the installed queue the writer runs on the real worker, so nothing in this test
    // calls runPending() and the result is awaited with runUntil.
    OptionSheetController::installWorkQueue(nullptr);
    auto sheet = open<PDFStandardController>(SavingtypeMethod::PDFStandard);
    QTest::mouseClick(sheet->outlet<Button>("downloadbtn"), Qt::LeftButton);
    EXPECT_TRUE(ProgressOverlay::isVisible());
    QTest::mouseClick(sheet->outlet<Button>("downloadbtn"), Qt::LeftButton); // under the overlay
    ASSERT_TRUE(runUntil([&] { return !editor->results.empty(); }));
    settle();
    // Called for its checks: exactly one record proves that the second click started no second
    // save.
    result(SavingtypeMethod::PDFStandard);
}

// The cases sit on the edges of the bands: 0.2 up to but not including 0.6 is Low, from there to
// below 1.0 is Medium, and 1.0 to 1.5 is High. The values tried outside, 0.1 and 1.6, give an
// empty label.
TEST_F(DownloadTest, TheQualityLevelsOfTheMovieSheet) {
    struct Case {
        float value;
        const char* label;
    };
    for (Case c :
         {Case{0.2f, "Low"}, Case{0.59f, "Low"}, Case{0.6f, "Medium"}, Case{0.99f, "Medium"},
          Case{1.0f, "High"}, Case{1.5f, "High"}, Case{0.1f, ""}, Case{1.6f, ""}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MP4VideoController::qualityLabel(c.value), c.label);
    }
    EXPECT_EQ(MP4VideoController::presetForLabel("High"), ExportPreset::HighestQuality);
    EXPECT_EQ(MP4VideoController::presetForLabel("Medium"), ExportPreset::MediumQuality);
    EXPECT_EQ(MP4VideoController::presetForLabel("Low"), ExportPreset::LowQuality);
    // A label that names no level falls back to low quality. A slider value of 1.6 therefore gives
    // an empty label and ends at LowQuality.
    EXPECT_EQ(MP4VideoController::presetForLabel("Quality"), ExportPreset::LowQuality);
    EXPECT_EQ(MP4VideoController::presetForLabel(""), ExportPreset::LowQuality);
}

// The editor's composite of a 4000 x 3000 pair: the canvas's 390 x 292.5 points at the
// background photo's resolution. Every sheet saves its pixels, and the labels say so.
class FullSizeDownloadTest : public DownloadTest {
protected:
    FullSizeDownloadTest() { usePhoto(halvesPicture(4000, 3000, 4000 / 390.0)); }
};

TEST_F(FullSizeDownloadTest, EverySheetSavesTheBackgroundPhotosPixels) {
    auto jpg = open<JPGController>(SavingtypeMethod::JPG);
    EXPECT_EQ(jpg->outlet<Label>("pxLbl")->text(), "4000 x 3000 px");
    jpg->sizeSliderAction(0.5f);
    EXPECT_EQ(jpg->outlet<Label>("pxLbl")->text(), "2000 x 1500 px") << "scaled down from it";
    jpg->sizeSliderAction(1.0f);
    download(*jpg, "downloadBtn");
    EXPECT_EQ(result(SavingtypeMethod::JPG).shareimage->pixelWidth(), 4000);

    editor->results.clear();
    auto png = open<PNGController>(SavingtypeMethod::PNG);
    EXPECT_EQ(png->outlet<Label>("pxLbl")->text(), "4000 x 3000 px");
    download(*png, "downloadBtn");
    Bitmap file = decoded(*result(SavingtypeMethod::PNG).sharedURL);
    EXPECT_EQ(file.width(), 4000);
    EXPECT_EQ(file.height(), 3000);

    // The print PDF has one point per pixel, the standard PDF the canvas's points.
    editor->results.clear();
    auto print = open<PDFPrintController>(SavingtypeMethod::PDFPrint);
    download(*print, "downloadbtn");
    EXPECT_EQ(result(SavingtypeMethod::PDFPrint).shareimage->size(), (Size{4000, 3000}));
    editor->results.clear();
    auto standard = open<PDFStandardController>(SavingtypeMethod::PDFStandard);
    download(*standard, "downloadbtn");
    Bitmap page = renderPage(*result(SavingtypeMethod::PDFStandard).sharedURL);
    EXPECT_EQ(page.width(), 390);

    editor->results.clear();
    auto svg = open<SVGController>(SavingtypeMethod::SVG);
    download(*svg, "downloadBtn");
    const std::string text = this->text(*result(SavingtypeMethod::SVG).sharedURL);
    const std::string start = "data:image/png;base64,";
    const size_t from = text.find(start) + start.size();
    auto embedded = decodeImage(*base64Decode(text.substr(from, text.find('"', from) - from)));
    ASSERT_TRUE(embedded.ok());
    EXPECT_EQ(embedded->bitmap.width(), 4000);

    editor->results.clear();
    auto library = openLibrary("authorized");
    ASSERT_TRUE(library);
    TiffFunction writer(*library);
    auto tiff = open<TiffController>(SavingtypeMethod::TIFF);
    tiff->writer = &writer;
    QTest::mouseClick(tiff->outlet<Button>("downloadBtn"), Qt::LeftButton);
    library->drain();
    queue_->runPending();
    settle();
    EXPECT_EQ(decoded(*result(SavingtypeMethod::TIFF).sharedURL).width(), 4000);

    // A photo as a movie: the largest even size the encoder's preset takes, 1920 wide.
    editor->results.clear();
    auto mp4 = open<MP4VideoController>(SavingtypeMethod::MP4Video);
    QTest::mouseClick(mp4->outlet<Button>("downloadButton"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !editor->results.empty(); }));
    settle();
    auto movie = Asset::open(*result(SavingtypeMethod::MP4Video).sharedURL);
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ((*movie)->tracksWithMediaType(MediaType::Video)[0].naturalSize, (Size{1920, 1440}));
}

} // namespace
} // namespace duet::test
