// Each format's row of the share screen: what the library gains, the toast, what the
// preview shows and what the share sheet hands on; then results that are broken or absent.
#include "ClipFactory.h"
#include "RateShareFixture.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PlayerView.h"

#include <QtTest/QTest>
#include <fstream>
#include <iterator>

namespace duet::test {
namespace {

struct FormatRow {
    SavingtypeMethod format;
    const char* toast;
    size_t newImages;
    size_t newVideos;
    // The extension of the file the library gained, when it gained one.
    const char* storedAs = "";
};

// A picture with a marker in one corner, so a decoded copy shows which way is up.
Bitmap picture(int width, int height) {
    ClipSpec recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.marker = {{20, 200, 90}};
    return clipPicture(recipe);
}

// gtest finds this by argument lookup and prints the format's title in failure messages instead of
// the row's raw bytes.
void PrintTo(const FormatRow& row, std::ostream* out) {
    *out << formatTitles[size_t(indexOf(row.format))];
}

std::string formatName(const ::testing::TestParamInfo<FormatRow>& info) {
    // Indexed by indexOf, so the order must match the order of the formats there. gtest accepts
    // only letters, digits and underscores in these names, which is why the display titles are not
    // used.
    static const char* const names[] = {"JPG", "PNG",      "PDFStandard", "PDFPrint",
                                        "SVG", "MP4Video", "TIFF"};
    return names[indexOf(info.param.format)];
}

class RateShareFormatTest : public RateShareTest, public ::testing::WithParamInterface<FormatRow> {
protected:
    // The file a writer of this format would have left.
    std::optional<std::filesystem::path> resultFile(SavingtypeMethod format) {
        // JPG has no file because its result is the picture itself. Both PDF formats share the
        // default branch, where a minimal text with the right beginning is enough.
        switch (format) {
        case SavingtypeMethod::JPG:
            return std::nullopt;
        case SavingtypeMethod::PNG:
            return writeFile("Blend.png", *encodePNG(picture(24, 16)));
        case SavingtypeMethod::TIFF:
            return writeFile("Blend.tiff", *encodeTIFF(picture(24, 16)));
        case SavingtypeMethod::SVG:
            return writeText("Blend.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        case SavingtypeMethod::MP4Video: {
            const auto movie = home.path() / "Blend.mp4";
            EXPECT_TRUE(writeClip(movie, ClipSpec{}));
            return movie;
        }
        default:
            return writeText("Blend.pdf", "%PDF-1.4\n%%EOF\n");
        }
    }
    std::filesystem::path writeText(const std::string& name, const std::string& text) {
        return writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_P(RateShareFormatTest, StoresShowsAnnouncesAndSharesTheResult) {
    const FormatRow row = GetParam();
    const ImagePtr preview = Image::make(picture(30, 20));
    const auto file = resultFile(row.format);
    auto screen = makeScreen(row.format, preview, file);
    open(screen);

    EXPECT_EQ(assets(LibraryMediaType::Image), row.newImages);
    EXPECT_EQ(assets(LibraryMediaType::Video), row.newVideos);
    for (LibraryMediaType type : {LibraryMediaType::Image, LibraryMediaType::Video})
        for (const LibraryAsset& asset : library->fetchAssets(type))
            EXPECT_EQ(asset.filePath.extension(), row.storedAs) << asset.filePath;
    EXPECT_NE(toast(row.toast), nullptr) << row.toast;
    EXPECT_EQ(RateShareController::toastText(row.format), row.toast);

    const ImagePtr shown = screen->outlet<ImageView>("shareImageView")->image();
    if (row.format == SavingtypeMethod::MP4Video) {
        ASSERT_NE(screen->playerController, nullptr);
        EXPECT_EQ(screen->playerController->player(), screen->avplayer);
        EXPECT_TRUE(screen->playerController->showsPlaybackControls());
        EXPECT_EQ(screen->avplayer->actionAtItemEnd(), PlayerActionAtItemEnd::Pause);
    } else if (row.format == SavingtypeMethod::TIFF) {
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, preview) << "the TIFF is shown as decoded from its file";
        EXPECT_EQ(shown->size(), Size(24, 16));
    } else {
        EXPECT_EQ(shown, preview);
    }

    settle();
    auto* sheet = dynamic_cast<ShareSheet*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr) << "the share sheet opens by itself";
    for (std::size_t i = 0; i < sheet->actions().size(); ++i)
        if (sheet->actions()[i].title == "Open") sheet->choose(i);
    settle();
    if (file)
        EXPECT_EQ(desktop->opened, *file);
    else
        EXPECT_EQ(desktop->opened.extension(), ".png") << "the picture, written out to share";
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, RateShareFormatTest,
    ::testing::Values(
        FormatRow{SavingtypeMethod::JPG, "Image saved successfully in Photos", 1, 0, ".jpg"},
        FormatRow{SavingtypeMethod::PNG, "Image saved successfully in Photos", 1, 0, ".png"},
        FormatRow{SavingtypeMethod::PDFStandard, "Click on share icon to share PDF Document", 0, 0},
        FormatRow{SavingtypeMethod::PDFPrint, "Click on share icon to share PDF Document", 0, 0},
        FormatRow{SavingtypeMethod::SVG, "Click on share icon to share SVG Image", 0, 0},
        FormatRow{SavingtypeMethod::MP4Video, "Your Video has been saved in Photos.", 0, 1, ".mp4"},
        FormatRow{SavingtypeMethod::TIFF, "Your Image has been saved in Photos.", 0, 0}),
    formatName);

// A PNG result goes into the library as the very PNG file written, opaque or translucent.
TEST_F(RateShareTest, APNGResultIsStoredAsThatPNGWhateverItsTransparency) {
    for (bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "opaque");
        Bitmap pixels = picture(24, 16);
        if (translucent) pixels.row(3)[4 * 5 + 3] = 0, pixels.row(3)[4 * 5] = 0;
        pixels.row(3)[4 * 5 + 1] = pixels.row(3)[4 * 5 + 2] = 0;
        ASSERT_EQ(pixels.isOpaque(), !translucent);
        const auto bytes = *encodePNG(pixels);
        const auto file = writeFile("Blend.png", bytes);
        const size_t before = assets(LibraryMediaType::Image);
        auto screen = makeScreen(SavingtypeMethod::PNG, Image::make(pixels), file);
        open(screen);
        const auto stored = library->fetchAssets(LibraryMediaType::Image);
        ASSERT_EQ(stored.count(), before + 1);
        const std::filesystem::path kept = stored[0].filePath;
        EXPECT_EQ(kept.extension(), ".png");
        std::ifstream in(kept, std::ios::binary);
        const std::vector<uint8_t> keptBytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(keptBytes, bytes) << "the file as written, not a re-encoding";
        // Closed again (the share sheet, then the screen) before the next one opens.
        for (int i = 0; i < 3 && root->presentedViewController(); ++i) {
            root->dismiss(false);
            settle();
        }
        ASSERT_EQ(root->presentedViewController(), nullptr);
    }
}

// A result that is missing, cut short or not its format: nothing enters the library, a
// toast still shows (saying so where the library should have taken it), a console line
// names the file and the back button still works.
TEST_F(RateShareTest, ABrokenResultFileAddsNothingButTheScreenStaysUsable) {
    const auto png = *encodePNG(picture(24, 16));
    const auto jpeg = *encodeJPEG(picture(24, 16), 0.9);
    const QString notSaved = RateShareController::notSavedToastText();
    // The files fail at different depths. The 40 bytes of cut.png still include a valid signature
    // and header chunk, so a look at the first bytes accepts it and the fault appears later;
    // really-a-jpeg.png is already wrong at its first byte. The TIFF row expects the format's
    // usual toast, as the library is not asked to take that file.
    const struct {
        SavingtypeMethod format;
        std::filesystem::path file;
        QString toast;
    } cases[] = {
        {SavingtypeMethod::PNG, writeFile("cut.png", {png.begin(), png.begin() + 40}), notSaved},
        {SavingtypeMethod::PNG, writeFile("really-a-jpeg.png", jpeg), notSaved},
        {SavingtypeMethod::MP4Video, home.path() / "gone.mp4", notSaved},
        {SavingtypeMethod::MP4Video, writeFile("not-a-movie.mp4", png), notSaved},
        {SavingtypeMethod::TIFF, writeFile("cut.tiff", {0x49, 0x49, 0x2A, 0x00, 0x08}),
         RateShareController::toastText(SavingtypeMethod::TIFF)},
    };
    for (const auto& c : cases) {
        auto screen = makeScreen(c.format, Image::make(picture(30, 20)), c.file);
        open(screen);
        // All turns share one library, so this also shows that no earlier turn stored something
        // late.
        EXPECT_EQ(assets(LibraryMediaType::Image) + assets(LibraryMediaType::Video), 0u) << c.file;
        EXPECT_NE(toast(c.toast), nullptr) << c.file;
        EXPECT_TRUE(consoleHas(c.file.string())) << c.file;
        settle();
        // A share sheet may or may not have opened for a broken file. If one did, it has to go
        // first, since the back button belongs to the screen underneath.
        if (screen->presentedViewController()) screen->presentedViewController()->dismiss(false);
        settle();
        QTest::mouseClick(screen->outlet<Button>("backButton"), Qt::LeftButton);
        settle();
        EXPECT_EQ(root->presentedViewController(), nullptr) << c.file;
        // The first four turns expect the same toast text, and toast() accepts any visible widget
        // with it, so a toast still showing from one turn would satisfy the next. The longer wait
        // comes before the next screen is made.
        settle(5);
    }
}

// An editor that hands over nothing (or the screen opened from the storyboard alone): a
// sample picture marked as such, nothing stored, no toast, no share sheet, back works.
TEST_F(RateShareTest, WithoutAResultTheScreenShowsASampleAndStoresNothing) {
    // The PNG row does have a picture but no file, and that still counts as no result: for PNG the
    // file is what would be stored. JPG needs just the picture, so its row leaves that out.
    const struct {
        SavingtypeMethod format;
        ImagePtr image;
    } cases[] = {{SavingtypeMethod::JPG, nullptr},
                 {SavingtypeMethod::PNG, Image::make(picture(8, 8))},
                 {SavingtypeMethod::MP4Video, nullptr}};
    for (const auto& c : cases) {
        auto screen = makeScreen(c.format, c.image, std::nullopt);
        open(screen);
        EXPECT_EQ(assets(LibraryMediaType::Image) + assets(LibraryMediaType::Video), 0u);
        EXPECT_EQ(toast(RateShareController::toastText(c.format)), nullptr);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_TRUE(screen->outlet<QWidget>("sampleLbl")->isVisible());
        // With no result there is nothing to share, so the button must be disabled as well as the
        // sheet staying closed.
        EXPECT_FALSE(screen->outlet<Button>("shareButton")->isEnabled());
        EXPECT_TRUE(consoleHas("RateShareController: no result to share"));
        QTest::mouseClick(screen->outlet<Button>("backButton"), Qt::LeftButton);
        settle();
        EXPECT_EQ(root->presentedViewController(), nullptr);
        settle(5);
    }
}

// Each answer the library may have stored: what the console says, and whether the
// result goes in. Limited access, which the phone added later, stops nothing.
TEST_F(RateShareTest, LibraryAccessDecidesWhetherTheResultIsStored) {
    // Limited access is expected to store nothing, like the two refusals, and differs from them in
    // its console line. The stored count also selects which toast is expected further down.
    const struct {
        const char* access;
        const char* line; // empty: none
        size_t stored;
    } cases[] = {{"authorized", "", 1},
                 {"denied", "Access denied or restricted", 0},
                 {"restricted", "Access denied or restricted", 0},
                 {"limited", "Unknown authorization status", 0}};
    for (const auto& c : cases) {
        // Each turn gets its own home, settings and library, so the stored answer is read afresh
        // and the image count starts at zero.
        TempHome otherHome;
        UserDefaults settings(otherHome.path() / "defaults.json");
        settings.set("PhotoLibraryAccess", c.access);
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = otherHome.path() / "Photo Library";
        configuration.defaults = &settings;
        auto own = PhotoLibrary::open(configuration);
        ASSERT_TRUE(own);
        // Asks for access before the screen exists, with no callback, and waits for the answer.
        // The screen then meets a library that has already been answered, unlike in the next test,
        // where its own request gets the refusal.
        own.value()->requestAuthorization({});
        own.value()->drain();
        auto screen = makeScreen(SavingtypeMethod::JPG, Image::make(picture(8, 8)), std::nullopt);
        // makeScreen has just wired in the fixture's library; it must be replaced before open(),
        // which starts the loading.
        screen->environment.photoLibrary = own.value().get();
        // Console lines pile up over the turns, so the search below starts at this mark and cannot
        // match a line from an earlier answer.
        const size_t before = consoleLines().size();
        open(screen);
        // open() drains the fixture's library, not this one. Its writes are therefore waited for
        // here, and the main queue runs again for what they report back.
        own.value()->drain();
        queue_->runPending();
        const auto lines = consoleLines();
        const auto said = [&](const std::string& text) {
            return std::find(lines.begin() + long(before), lines.end(), text) != lines.end();
        };
        // Tests all three lines in both directions: the expected one must appear and the others
        // must not. The authorized row has an empty line, which matches none of them, so there all
        // three must be absent.
        for (const char* line :
             {"Access denied or restricted", "Unknown authorization status", "Access not granted"})
            EXPECT_EQ(said(line), std::string(line) == c.line) << c.access << ": " << line;
        EXPECT_EQ(own.value()->fetchAssets(LibraryMediaType::Image).count(), c.stored) << c.access;
        EXPECT_NE(toast(c.stored ? "Image saved successfully in Photos"
                                 : RateShareController::notSavedToastText()),
                  nullptr)
            << c.access;
        settle();
        // The sheet opens even when nothing was stored, since the picture can still be shared, and
        // has to be closed before going back.
        screen->presentedViewController()->dismiss(false);
        settle();
        // The screen holds a plain pointer to this turn's library, so it is closed before the
        // library goes away at the end of the turn.
        screen->backClick();
        settle(5);
    }
}

TEST_F(RateShareTest, AResultIsNotStoredWhenTheAnswerToTheRequestIsNo) {
    // The refusal is stored but not asked for in advance, so the screen itself makes the request
    // and logs its outcome, in different words from those for access already denied.
    defaults.set("PhotoLibraryAccess", "denied");
    auto screen = makeScreen(SavingtypeMethod::JPG, Image::make(picture(8, 8)), std::nullopt);
    open(screen);
    EXPECT_TRUE(consoleHas("Access not granted"));
    EXPECT_TRUE(consoleHas("Could not save to Photos"));
    EXPECT_EQ(assets(LibraryMediaType::Image), 0u);
    EXPECT_EQ(toast("Image saved successfully in Photos"), nullptr);
    EXPECT_NE(toast(RateShareController::notSavedToastText()), nullptr);
}

// An editor's hand-off: each of the seven records opens the screen with its picture, its
// format and, for every format but JPG, its file.
TEST_F(RateShareTest, EachSavedRecordOpensTheScreenOverTheEditor) {
    const ImagePtr preview = Image::make(picture(8, 8));
    // One small file serves all seven records, whatever their format, because the hand-off is
    // under test and not the file's content.
    const auto file = writeFile("Blend.pdf", {'%', 'P', 'D', 'F', '-'});
    for (int row = 0; row < kSavingtypeMethodCount; ++row) {
        const SaveModelDetails details{preview, file, savingMethodAt(row)};
        // This screen is made just for its environment, which is copied out; the screen that gets
        // presented is built by presentOver.
        auto environment = makeScreen(details.saveType, nullptr, std::nullopt)->environment;
        auto screen = RateShareController::presentOver(*root, details, environment);
        EXPECT_EQ(root->presentedViewController(), screen.get()) << row;
        EXPECT_EQ(screen->modalPresentationStyle, ModalPresentationStyle::OverCurrentContext);
        EXPECT_EQ(screen->fetchData, details.saveType);
        EXPECT_EQ(screen->shareImage, preview);
        // The record always carries a file, so for JPG the hand-off has to leave it out on
        // purpose.
        EXPECT_EQ(screen->sharevideoURL.has_value(), details.saveType != SavingtypeMethod::JPG);
        settle();
        // A share sheet may lie over the screen, so the topmost controller is dismissed again and
        // again until the root is bare and ready for the next record.
        while (root->presentedViewController()) {
            root->topPresentedViewController()->dismiss(false);
            settle();
        }
        settle(5);
    }
}

// Runs the same fixture with a tablet profile, where the share sheet takes its popover form.
class TabletShareTest : public RateShareTest {
protected:
    TabletShareTest() : RateShareTest(DeviceProfile::tablet()) {}
};

TEST_F(TabletShareTest, BothShareSheetsArePopoversAnchoredToTheScreen) {
    const auto pdf = writeFile("Blend.pdf", {'%', 'P', 'D', 'F', '-'});
    // The two rows cover both kinds of shared content: a picture without a file, and a file.
    for (const auto& [format, file] :
         {std::pair{SavingtypeMethod::JPG, std::optional<std::filesystem::path>()},
          std::pair{SavingtypeMethod::PDFStandard, std::optional(pdf)}}) {
        auto screen = makeScreen(format, Image::make(picture(8, 8)), file);
        open(screen);
        settle();
        auto* sheet = dynamic_cast<ShareSheet*>(screen->presentedViewController());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->view()->findChild<QWidget*>("cancelBox"), nullptr)
            << "a popover holds its own cancel button";
        // Escape closes the sheet first, so that backClick acts on a screen with nothing presented
        // over it.
        sheet->escapePressed();
        settle();
        screen->backClick();
        settle(5);
    }
}

} // namespace
} // namespace duet::test
