// The frame every option sheet shares: its looks for a photo and for a video, the
// file-type row and the format switch, the check boxes, closing by drag, tap, Esc and back.
#include "SaveRoadFixture.h"
#include "export/screens/MP4VideoController.h"
#include "export/screens/PDFPrintController.h"
#include "export/screens/PDFStandardController.h"
#include "export/screens/PNGController.h"
#include "export/screens/SVGController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

#include <QTest>

namespace duet::test {
namespace {

// QColor compares its stored 16-bit channels, alpha included. 0.01f is stored as 655 of 65535, a
// value that no 0 to 255 channel gives (2 is 514, 3 is 771), so rewriting this with integer
// channels would break the equality checks.
const QColor kDim = QColor::fromRgbF(0.01f, 0.01f, 0.01f, 0.6f);
const QColor kGrey(148, 148, 148);

// How each sheet names the frame's outlets, and its height for a photo (0: not changed).
struct Member {
    SavingtypeMethod format;
    // Null only in the MP4 row. The photo test takes that as the sign to skip the heights and the
    // notice.
    const char* sheetHeight;
    double photoHeight;
    // Null where the sheet's notice is not checked; the video test skips its label and height
    // checks then.
    const char* info;
    const char* infoHeight;
    const char* top;
    const char* fileType;
    const char* download;
    // Outlets besides the file-type row that must wear the same border.
    std::vector<const char*> boxes;
};

// The outlet strings are lookup keys and differ from sheet to sheet in case and spelling, so each
// must match its own sheet letter for letter. The table is built at the first call and then
// shared, and its order is the order in which the loops open the sheets.
const std::vector<Member>& members() {
    static const std::vector<Member> table = {
        {SavingtypeMethod::JPG,
         "viewHeightCOnst",
         480,
         "infoLbl",
         "infoLblheightConst",
         "topview",
         "filetypeView",
         "downloadBtn",
         {"qualityValueView", "sizeValueView"}},
        {SavingtypeMethod::PNG,
         "viewHeightConst",
         450,
         "infoLbl",
         "infolblHeightConst",
         "topView",
         "fileTypeView",
         "downloadBtn",
         {"sizeValueView"}},
        {SavingtypeMethod::PDFStandard,
         "viewheightConst",
         360,
         "infolbl",
         "lblHeightConst",
         "topview",
         "fileTypeView",
         "downloadbtn",
         {}},
        {SavingtypeMethod::PDFPrint,
         "viewheightConsg",
         470,
         "infoLbl",
         "infolblheightConst",
         "topView",
         "filetypeView",
         "downloadbtn",
         {"colorprofileView"}},
        {SavingtypeMethod::SVG,
         "viewHeightConst",
         300,
         "infoLbl",
         "infolblheightConst",
         "topView",
         "filetypeView",
         "downloadBtn",
         {}},
        {SavingtypeMethod::TIFF,
         "viewheightConst",
         267,
         "infolbl",
         "infolblheight",
         "topView",
         "fileTypeView",
         "downloadBtn",
         {}},
        {SavingtypeMethod::MP4Video,
         nullptr,
         0,
         nullptr,
         nullptr,
         "topView",
         "filetypeview",
         "downloadButton",
         {}},
    };
    return table;
}

class SheetFrameTest : public SaveRoadTest {
protected:
    // Settles before returning, so that callers measure and tap a sheet that has finished coming
    // in. The returned pointer also keeps a closed sheet alive, which lets tests read its veil and
    // options after it has gone.
    std::shared_ptr<OptionSheetController> open(SavingtypeMethod format) {
        auto sheet = editor->openSheet(format);
        settle();
        return sheet;
    }
    void expectBordered(ViewController& sheet, const char* name) {
        // The checks fail on lines inside this helper, so the trace is what tells which outlet was
        // wrong.
        SCOPED_TRACE(name);
        const ViewLayer& layer = ViewLayer::of(sheet.outlet<QWidget>(name));
        EXPECT_EQ(layer.cornerRadius(), 8);
        EXPECT_TRUE(layer.clipsToBounds());
        EXPECT_EQ(layer.borderWidth(), 0.5);
        EXPECT_EQ(layer.borderColor(), kGrey);
    }
};

TEST_F(SheetFrameTest, ForAPhotoEachSheetTakesItsHeightHidesTheNoticeAndWearsTheFramesLooks) {
    // Kept in a variable so that the sheet's working picture can be compared with this very handle
    // below.
    ImagePtr photo = Image::make(Bitmap(40, 30));
    usePhoto(photo);
    for (const Member& m : members()) {
        SCOPED_TRACE(formatTitles[indexOf(m.format)]);
        auto sheet = open(m.format);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->className(), SaveRoad::sheetIdentifier(m.format));
        EXPECT_EQ(sheet->format(), m.format);
        EXPECT_EQ(sheet->tobeSavedimage, photo);
        // For a photo the notice collapses to height 0 and the sheet takes its fixed height, 480
        // for JPG for instance. The container is measured too, because the constraint's constant
        // alone would not show that the layout was applied.
        if (m.sheetHeight) {
            EXPECT_EQ(sheet->outlet<LayoutConstraint>(m.sheetHeight)->constant(), m.photoHeight);
            EXPECT_EQ(sheet->outlet<QWidget>("containerView")->height(), m.photoHeight);
            EXPECT_EQ(sheet->outlet<LayoutConstraint>(m.infoHeight)->constant(), 0);
        }
        EXPECT_EQ(ViewLayer::of(sheet->view()).backgroundColor(), kDim);
        const ViewLayer& container = ViewLayer::of(sheet->outlet<QWidget>("containerView"));
        EXPECT_EQ(container.cornerRadius(), 30);
        EXPECT_TRUE(container.clipsToBounds());
        EXPECT_EQ(ViewLayer::of(sheet->outlet<Button>(m.download)).cornerRadius(), 10);
        expectBordered(*sheet, m.fileType);
        for (const char* box : m.boxes)
            expectBordered(*sheet, box);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(consoleLines().empty()) << consoleLines().front();
        // The next pass presents from the same editor, so this sheet has to be gone first.
        editor->dismiss(false);
        settle();
    }
}

TEST_F(SheetFrameTest, ForAVideoTheNoticeShowsAndTheWorkingPictureIsTheFrameAtAThirtieth) {
    useVideo(writeMovie("movie.mp4"));
    const QString notice = QString::fromUtf8("The audio and video won\u2019t function with the "
                                             "current export type. Try downloading the file "
                                             "as an MP4 video.");
    for (const Member& m : members()) {
        SCOPED_TRACE(formatTitles[indexOf(m.format)]);
        auto sheet = open(m.format);
        // Stops the test here when no frame was read, since the next lines dereference the
        // picture.
        ASSERT_TRUE(sheet->tobeSavedimage);
        EXPECT_EQ(sheet->tobeSavedimage->size(), (Size{64, 48}));
        auto pixels = sheet->tobeSavedimage->uprightBitmap();
        // Four bytes to a pixel, so this is the sixth pixel of the sixth row, 20 bytes in. Its
        // second byte is compared with the 200 in writeMovie's marker {20, 200, 40}; the margin
        // accepts 170 to 230, because movie encoding does not keep colours exactly.
        const uint8_t* marker = pixels->row(5) + 4 * 5;
        EXPECT_NEAR(marker[1], 200, 30) << "the marker of the movie's frame";
        if (m.info) {
            auto* label = sheet->outlet<Label>(m.info);
            EXPECT_EQ(label->text(), notice);
            EXPECT_EQ(label->numberOfLines(), 0);
            EXPECT_EQ(ViewLayer::of(label).cornerRadius(), 8);
            // The mirror of the photo case, where this constant is 0. The sheet's height is only
            // required to differ from the photo height, so the exact value with the notice showing
            // is left open.
            EXPECT_GT(sheet->outlet<LayoutConstraint>(m.infoHeight)->constant(), 0);
            EXPECT_NE(sheet->outlet<LayoutConstraint>(m.sheetHeight)->constant(), m.photoHeight);
        }
        editor->dismiss(false);
        settle();
    }
}

// Each badge is checked both ways: a photo shows PNG's and hides MP4's, a video does the reverse.
TEST_F(SheetFrameTest, TheBadgesShowOnlyWhereTheirFormatIsTheSuggestion) {
    usePhoto(Image::make(Bitmap(40, 30)));
    auto png = open(SavingtypeMethod::PNG);
    EXPECT_FALSE(png->outlet<Label>("suggestLbl")->isHidden());
    EXPECT_EQ(ViewLayer::of(png->outlet<Label>("suggestLbl")).cornerRadius(), 8);
    editor->dismiss(false);
    settle();
    auto mp4 = open(SavingtypeMethod::MP4Video);
    EXPECT_TRUE(mp4->outlet<Label>("suggestedLbl")->isHidden());
    editor->dismiss(false);
    settle();

    useVideo(writeMovie("movie.mp4"));
    // A sheet is given the content at the moment it is opened, so switching to the video calls for
    // new sheets.
    png = open(SavingtypeMethod::PNG);
    EXPECT_TRUE(png->outlet<Label>("suggestLbl")->isHidden());
    editor->dismiss(false);
    settle();
    mp4 = open(SavingtypeMethod::MP4Video);
    EXPECT_FALSE(mp4->outlet<Label>("suggestedLbl")->isHidden());
}

TEST_F(SheetFrameTest, TheFileTypeRowOpensTheChooserOnTheSheetsOwnFormat) {
    for (bool photo : {true, false}) {
        if (photo)
            usePhoto(Image::make(Bitmap(40, 30)));
        else
            useVideo(writeMovie("movie.mp4"));
        auto sheet = open(SavingtypeMethod::PDFPrint);
        tap(sheet->outlet<QWidget>("filetypeView"));
        settle();
        // The cast gives null when nothing, or some other screen, is presented, and the assertion
        // then ends the test before the chooser is used.
        auto* chooser = dynamic_cast<SavingTypeController*>(sheet->presentedViewController());
        ASSERT_NE(chooser, nullptr);
        // Row 3 is PDF Print, the format of the sheet that opened the chooser.
        EXPECT_EQ(chooser->selectedIndex, 3);
        EXPECT_EQ(chooser->isimage, photo);
        // The chooser must report to the sheet and not to the editor. The cast picks the sheet's
        // savingMethodPass base, whose address may differ from that of the sheet object itself.
        EXPECT_EQ(chooser->delegate.lock().get(), static_cast<savingMethodPass*>(sheet.get()));
        editor->dismiss(false);
        settle();
    }
}

TEST_F(SheetFrameTest, ChoosingTheSameFormatLeavesTheSheetAndItsOptionsAsTheyWere) {
    usePhoto(Image::make(Bitmap(40, 30)));
    auto sheet = std::static_pointer_cast<SVGController>(open(SavingtypeMethod::SVG));
    // Turns an option on first, so that a sheet silently replaced by a new one would be noticed by
    // the flag check below.
    sheet->handletrasnparentTap();
    sheet->handlefileTap();
    settle();
    auto* chooser = static_cast<SavingTypeController*>(sheet->presentedViewController());
    // Row 4 is SVG, the format already open.
    chooser->didSelectItem(4);
    settle();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(editor->presentedViewController(), sheet.get());
    EXPECT_TRUE(sheet->trasparentChoose);
    EXPECT_EQ(ViewLayer::of(sheet->view()).backgroundColor(), kDim);
    // An empty log shows that the editor was not asked to reopen anything.
    EXPECT_TRUE(editor->log.empty());
}

TEST_F(SheetFrameTest, AnotherFormatClosesTheChooserThenTheSheetThenTheEditorOpensAFreshOne) {
    usePhoto(Image::make(Bitmap(40, 30)));
    auto first = std::static_pointer_cast<PDFPrintController>(open(SavingtypeMethod::PDFPrint));
    // Moves two options away from their starting values, so that anything carried over would show
    // in the later sheets.
    first->handlenotTap();
    first->passColorProfile(1);
    first->handlefileTap();
    settle();
    // Row 2 is PDF Standard.
    static_cast<SavingTypeController*>(first->presentedViewController())->didSelectItem(2);
    // A partial wait that catches the chain between its steps: the chooser is already gone, and
    // the full settle below lets the sheet close and the editor open the next one.
    settle(0.4);
    EXPECT_EQ(first->presentedViewController(), nullptr) << "the chooser closed first";
    settle();
    // The word "reopen" comes from openSavingMethod. Had the chooser told the editor directly, the
    // entry would read "chosen".
    EXPECT_EQ(editor->log, std::vector<std::string>{"reopen PDF Standard"});
    EXPECT_EQ(ViewLayer::of(first->view()).backgroundColor().alpha(), 0);
    EXPECT_EQ(first->presentingViewController(), nullptr);
    // The editor's handle now points to the new sheet, while the old one lives on through `first`,
    // which is why its veil could still be read above.
    auto second = std::dynamic_pointer_cast<PDFStandardController>(editor->sheet);
    ASSERT_TRUE(second);
    EXPECT_EQ(editor->presentedViewController(), second.get());
    EXPECT_FALSE(second->notesChoose) << "options are not carried over";
    EXPECT_FALSE(second->flattenChoose);

    // Back to print: its profile starts on RGB again.
    second->passSavingMethod(SavingtypeMethod::PDFPrint);
    settle();
    auto third = std::dynamic_pointer_cast<PDFPrintController>(editor->sheet);
    ASSERT_TRUE(third);
    // The first print sheet had been given profile 1, so finding RGB here proves that this one
    // started afresh.
    EXPECT_TRUE(third->rgbselect);
    EXPECT_FALSE(third->notesChoose);
}

TEST_F(SheetFrameTest, ACheckBoxRowTappedTwiceIsOffAgain) {
    usePhoto(Image::make(Bitmap(40, 30)));
    struct Row {
        SavingtypeMethod format;
        const char* row;
        const char* box;
        std::function<bool(OptionSheetController&)> flag; // null: the row has none
    };
    // Each flag casts without a check to the controller of its own row's format, so the format and
    // the cast in an entry must be changed together.
    const std::vector<Row> rows = {
        {SavingtypeMethod::PNG, "trasnparentView", "trasnparentCheck",
         [](auto& s) { return static_cast<PNGController&>(s).trasparentBool; }},
        {SavingtypeMethod::PNG, "compressQualityView", "compressQuailityCheck", nullptr},
        {SavingtypeMethod::PDFStandard, "flattenView", "flattenCheckView",
         [](auto& s) { return static_cast<PDFStandardController&>(s).flattenChoose; }},
        {SavingtypeMethod::PDFStandard, "noteView", "noteCheckView",
         [](auto& s) { return static_cast<PDFStandardController&>(s).notesChoose; }},
        {SavingtypeMethod::PDFPrint, "cropMarksView", "cropMarksCheck",
         [](auto& s) { return static_cast<PDFPrintController&>(s).cropSelect; }},
        {SavingtypeMethod::PDFPrint, "flattenView", "flattenCheck",
         [](auto& s) { return static_cast<PDFPrintController&>(s).flattenChoose; }},
        {SavingtypeMethod::PDFPrint, "notesView", "notesCheck",
         [](auto& s) { return static_cast<PDFPrintController&>(s).notesChoose; }},
        {SavingtypeMethod::SVG, "trasnparentView", "trasnparentCehck",
         [](auto& s) { return static_cast<SVGController&>(s).trasparentChoose; }},
    };
    const ImagePtr off = Image::named("ic_checkbox"), on = Image::named("ic_checkbox1");
    // Without this, two missing pictures would both be null and the image checks below could pass
    // without showing anything.
    ASSERT_TRUE(off && on);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // A fresh sheet for each row, so that the box starts off whatever the row before it did.
        auto sheet = open(r.format);
        auto* box = sheet->outlet<ImageView>(r.box);
        EXPECT_EQ(box->image(), off);
        tap(sheet->outlet<QWidget>(r.row));
        EXPECT_EQ(box->image(), on);
        // An empty std::function tests false, and calling it would throw.
        if (r.flag) {
            EXPECT_TRUE(r.flag(*sheet));
        }
        tap(sheet->outlet<QWidget>(r.row));
        EXPECT_EQ(box->image(), off);
        if (r.flag) {
            EXPECT_FALSE(r.flag(*sheet));
        }
        editor->dismiss(false);
        settle();
    }
}

TEST_F(SheetFrameTest, ADragSpringsBackUpToAThreeAndAHalfthOfTheScreenAndClosesBeyond) {
    usePhoto(Image::make(Bitmap(40, 30)));
    auto sheet = open(SavingtypeMethod::TIFF);
    QWidget* container = sheet->outlet<QWidget>("containerView");
    // The screen is 840 points high and 840 / 3.5 is 240, so this drag sits exactly on the limit
    // and must still spring back.
    drag(container, 240);
    // Just over the 0.3 s that the spring-back takes.
    settle(0.31);
    EXPECT_TRUE(ViewLayer::of(container).hasIdentityTransform());
    EXPECT_EQ(editor->presentedViewController(), sheet.get());
    // Upward drags must not lift the container, so the transform is checked without any wait.
    drag(container, -50);
    EXPECT_TRUE(ViewLayer::of(container).hasIdentityTransform());
    drag(container, 241);
    // Read before settling: the veil is cleared at the start of the closing, not at its end.
    EXPECT_EQ(ViewLayer::of(sheet->view()).backgroundColor().alpha(), 0);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    EXPECT_TRUE(editor->log.empty()) << "the editor is not told";
}

TEST_F(SheetFrameTest, TheTopAreaBackAndEscCloseWithoutTellingTheEditor) {
    usePhoto(Image::make(Bitmap(40, 30)));
    auto sheet = open(SavingtypeMethod::SVG);
    tap(sheet->outlet<QWidget>("topView"));
    EXPECT_EQ(ViewLayer::of(sheet->view()).backgroundColor().alpha(), 0);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);

    sheet = open(SavingtypeMethod::PNG);
    // A real button click through QTest, unlike the hand-built events that tap sends to plain
    // widgets.
    QTest::mouseClick(sheet->outlet<Button>("backBtn"), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);

    // The standard PDF sheet's back leaves its veil as it is while it slides away.
    sheet = open(SavingtypeMethod::PDFStandard);
    key(Qt::Key_Escape);
    // Must be read before settling, since the point is the veil's colour while the sheet is still
    // on its way out.
    EXPECT_EQ(ViewLayer::of(sheet->view()).backgroundColor(), kDim);
    settle();
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // One check at the end covers all three ways of closing, because nothing clears the log in
    // between.
    EXPECT_TRUE(editor->log.empty());
}

TEST_F(SheetFrameTest, EnterStartsTheDownload) {
    usePhoto(Image::make(Bitmap(40, 30)));
    open(SavingtypeMethod::PDFStandard);
    key(Qt::Key_Return);
    // Runs what the download left on the main queue. The sheet's work queue runs its tasks inline,
    // so no other thread has to be waited for.
    queue_->runPending();
    // Comparing the whole log also shows that one key press gave exactly one result.
    EXPECT_EQ(editor->log, std::vector<std::string>{"result PDF Standard"});
}

} // namespace
} // namespace duet::test
