#include "TempDir.h"
#include "UiFixture.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"
#include "platform/ui/ShareSheet.h"

#include <fstream>
#include <regex>

namespace duet::test {
namespace {

class RecordingDesktop : public ShareDesktop {
public:
    std::optional<std::filesystem::path>
    chooseSaveLocation(const std::filesystem::path& suggested) override {
        suggestions.push_back(suggested);
        return saveTo;
    }
    void copyPicture(const ImagePtr& picture) override {
        calls.push_back(picture ? "copy picture" : "copy nothing");
    }
    void copyFile(const std::filesystem::path& f) override {
        calls.push_back("copy " + f.filename().string());
    }
    bool open(const std::filesystem::path& f) override { return note("open", f); }
    bool showInFileManager(const std::filesystem::path& f) override { return note("reveal", f); }
    bool attachToMail(const std::filesystem::path& f) override { return note("mail", f); }
    bool note(const std::string& what, const std::filesystem::path& f) {
        calls.push_back(what + " " + f.filename().string());
        opened = f;
        return true;
    }
    std::optional<std::filesystem::path> saveTo;
    std::vector<std::filesystem::path> suggestions;
    std::filesystem::path opened;
    std::vector<std::string> calls;
};

class ShareSheetTest : public UiTest {
protected:
    ShareSheetTest() {
        // install() hands back the desktop it replaces, which the destructor puts in place again
        // for later tests.
        previous = ShareDesktop::install(desktop);
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
    }
    ~ShareSheetTest() override { ShareDesktop::install(previous); }
    // The sheet is held by this parameter until the end, so it can be used after it has left the
    // screen. If no title matches, the result of an earlier call comes back unchanged.
    std::string choose(std::shared_ptr<ShareSheet> sheet, const std::string& title) {
        root->present(sheet, false);
        settle();
        for (std::size_t i = 0; i < sheet->actions().size(); ++i)
            if (sheet->actions()[i].title == title) sheet->choose(i);
        settle();
        return result;
    }
    ShareSheet::Completion record() {
        return [this](const std::string& activity, bool done) {
            // An action without an activity name gives " not done", with the leading space.
            result = activity + (done ? " done" : " not done");
        };
    }

    TempHome home;
    // Created with the members, so it exists before the constructor body installs it.
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    std::shared_ptr<ShareDesktop> previous;
    std::shared_ptr<ViewController> root;
    std::string result;
};

TEST_F(ShareSheetTest, APictureIsCopiedAsAPictureAndWrittenToAPngForTheDesktopsPrograms) {
    const auto picture = Image::make(Bitmap(8, 6));
    EXPECT_EQ(choose(ShareSheet::forPicture(picture, record()), "Copy"), "copy done");
    EXPECT_EQ(choose(ShareSheet::forPicture(picture, record()), "Open"), "open done");
    // Copy passes the picture itself, while Open needs a file and so writes one first.
    EXPECT_EQ(desktop->calls,
              (std::vector<std::string>{"copy picture", "open Shared Picture.png"}));
    EXPECT_TRUE(std::filesystem::exists(desktop->opened));
}

TEST_F(ShareSheetTest, AFileGoesToMailOrAChosenFolderAndCancelReportsNothingDone) {
    const auto file = home.path() / "mergedVideo.mp4";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is shared.
    std::ofstream(file) << "movie";
    EXPECT_EQ(choose(ShareSheet::forFile(file, record()), "Mail"), "mail done");
    EXPECT_EQ(desktop->opened, file);

    desktop->saveTo = home.path() / "copy.mp4";
    EXPECT_EQ(choose(ShareSheet::forFile(file, record()), "Save to Files…"), "save done");
    // The desktop names the place and the sheet makes the copy, so the file has to exist here.
    EXPECT_TRUE(std::filesystem::exists(home.path() / "copy.mp4"));
    desktop->saveTo.reset();
    EXPECT_EQ(choose(ShareSheet::forFile(file, record()), "Save to Files…"), "save not done");
    EXPECT_EQ(choose(ShareSheet::forFile(file, record()), "Cancel"), " not done");
}

TEST_F(ShareSheetTest, SaveToFilesSuggestsAResultNameWithTheFilesOwnTypeInPicturesOrVideos) {
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    ::setenv("HOME", home.path().c_str(), 1);
    const auto movie = home.path() / "mergedVideo.mp4";
    std::ofstream(movie) << "movie";
    choose(ShareSheet::forFile(movie, record()), "Save to Files…");
    // A JPEG result is shared as the JPEG its sheet encoded, an opaque one too.
    auto jpeg = encodeJPEG(Bitmap(8, 6), 0.9);
    ASSERT_TRUE(jpeg);
    auto source = JpegDataSource::make(std::make_shared<const std::vector<uint8_t>>(*jpeg));
    ASSERT_TRUE(source);
    choose(ShareSheet::forPicture(Image::lazy(source, 1.0), record()), "Save to Files…");
    choose(ShareSheet::forPicture(Image::make(Bitmap(8, 6)), record()), "Save to Files…");

    ASSERT_EQ(desktop->suggestions.size(), 3u);
    const std::regex name(R"(Duet \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.(mp4|jpg|png))");
    const std::pair<std::filesystem::path, std::string> wanted[] = {
        {home.path() / "Videos", ".mp4"},
        {home.path() / "Pictures", ".jpg"},
        {home.path() / "Pictures", ".png"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& suggested = desktop->suggestions[i];
        EXPECT_EQ(suggested.parent_path(), wanted[i].first) << suggested;
        EXPECT_EQ(suggested.extension(), wanted[i].second) << suggested;
        EXPECT_TRUE(std::regex_match(suggested.filename().string(), name)) << suggested;
    }
}

} // namespace
} // namespace duet::test
