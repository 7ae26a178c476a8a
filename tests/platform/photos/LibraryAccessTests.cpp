/*
 * Runs a photo library over real folders of small pictures and clips, with a scripted presenter in
 * place of the user. A test opens the library, requests access, lets the queued work run by hand,
 * and then looks at what the library fetches, stores or prints. The stored status is shared by
 * libraries opened in the same test, so a later one starts from the earlier answer unless the key
 * is removed.
 */
#include "LibraryFixture.h"
#include "ManualMainQueue.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/photos/UserDirectories.h"

#include <thread>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

// Answers the access question as the test says, recording what it was shown.
class ScriptedAccessPresenter : public LibraryAccessPresenter {
public:
    explicit ScriptedAccessPresenter(LibraryAccessAnswer answer) : answer_(std::move(answer)) {}
    void askForAccess(std::vector<fs::path> folders,
                      std::function<void(LibraryAccessAnswer)> answered) override {
        // The answer is given before this call returns, and answer_ is kept, so one presenter can
        // serve several libraries while asked goes on counting.
        ++asked;
        shown = std::move(folders);
        answered(answer_);
    }
    int asked = 0;
    std::vector<fs::path> shown;

private:
    LibraryAccessAnswer answer_;
};

// A library whose access question names two folders of pictures, "Pictures" (two photos)
// and "Videos" (one photo, one clip), besides the fixture's always-read extra folder.
class LibraryAccessTest : public LibraryTest {
protected:
    // The files must exist before a library is opened, since the tests expect its first scan to
    // find them. The clip is checked with EXPECT because the ASSERT macros return from the
    // function, which a constructor does not allow.
    LibraryAccessTest() {
        writeJpeg(pictures() / "a.jpg", 30, 20);
        writeJpeg(pictures() / "trip" / "b.jpg", 30, 20);
        writeJpeg(videos() / "c.jpg", 30, 20);
        EXPECT_TRUE(writeClip(videos() / "clip.mp4", {}).ok());
        writeJpeg(extraFolder() / "extra.jpg", 30, 20);
    }
    fs::path pictures() const { return home.path() / "Pictures"; }
    fs::path videos() const { return home.path() / "Videos"; }

    // The extra folder is configured apart from the offered ones, so the question does not name
    // it. Each call builds a new library on the same own folder and defaults, which lets a test
    // imitate a restart.
    std::unique_ptr<PhotoLibrary> openAsking(std::shared_ptr<LibraryAccessPresenter> presenter) {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = ownFolder();
        configuration.extraFolders = {extraFolder()};
        configuration.offeredFolders = {pictures(), videos()};
        configuration.defaults = &defaults;
        configuration.accessPresenter = std::move(presenter);
        return std::move(PhotoLibrary::open(configuration).value());
    }
    // Requests access twice before anything runs, then lets the question and the answer
    // go through; both requests' answers.
    std::vector<AuthorizationStatus> requestTwice(PhotoLibrary& library) {
        std::vector<AuthorizationStatus> answers;
        // Both callbacks write to the local vector by reference, so they have to run before this
        // method returns.
        for (int i = 0; i < 2; ++i)
            library.requestAuthorization([&](AuthorizationStatus s) { answers.push_back(s); });
        // The order matters: the first drain finishes the work the requests queued, runPending
        // runs what waits on the main queue, and the second drain finishes what the answer set
        // off.
        library.drain();
        main->runPending();
        library.drain();
        return answers;
    }
    std::vector<std::string> imageNames(PhotoLibrary& library) {
        auto names = fileNames(library.fetchAssets(LibraryMediaType::Image));
        // Sorted so that the tests compare which files are found and not the order of the fetch.
        std::sort(names.begin(), names.end());
        return names;
    }

    ManualMainQueue main;
};

TEST_F(LibraryAccessTest, TheFirstRequestAsksOnceNamingTheFoldersAndTheAnswerIsKept) {
    auto presenter = std::make_shared<ScriptedAccessPresenter>(
        LibraryAccessAnswer{AuthorizationStatus::Authorized, {pictures(), videos()}});
    auto library = openAsking(presenter);
    EXPECT_EQ(requestTwice(*library),
              (std::vector{AuthorizationStatus::Authorized, AuthorizationStatus::Authorized}));
    // Two requests made before the answer share one question, yet both callbacks receive the
    // status.
    EXPECT_EQ(presenter->asked, 1);
    EXPECT_EQ(presenter->shown, (std::vector{pictures(), videos()}));
    // b.jpg lies in a subfolder, so this also shows that granted folders are read in depth.
    EXPECT_EQ(imageNames(*library),
              (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "extra.jpg"}));
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Video).count(), 1u);

    // The next start knows the answer and its folders without asking.
    UserDefaults reread(home.path() / "defaults.json");
    // A second UserDefaults reads the file itself, which shows that the status reached the disk
    // and not just the memory of the first object.
    EXPECT_EQ(reread.stringForKey("PhotoLibraryAuthorizationStatus"), "authorized");
    auto again = openAsking(presenter);
    EXPECT_EQ(requestTwice(*again)[0], AuthorizationStatus::Authorized);
    // Both libraries use this presenter, so a count still at 1 means the second one never asked.
    EXPECT_EQ(presenter->asked, 1);
    EXPECT_EQ(again->grantedFolders(), (std::vector{pictures(), videos()}));
}

// Limited also leaves out the extra folder: extra.jpg, which full access shows, is in none of
// these lists.
TEST_F(LibraryAccessTest, LimitedReadsOnlyTheChosenFoldersAndDontAllowReadsNothing) {
    const struct {
        LibraryAccessAnswer answer;
        std::vector<std::string> images;
        size_t videos;
    } cases[] = {
        {{AuthorizationStatus::Limited, {videos()}}, {"c.jpg"}, 1},
        {{AuthorizationStatus::Limited, {pictures()}}, {"a.jpg", "b.jpg"}, 0},
        {{AuthorizationStatus::Denied, {}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(authorizationStatusName(c.answer.status)));
        // Without this the second case would find the status stored by the first and skip its own
        // question.
        defaults.removeObject("PhotoLibraryAuthorizationStatus");
        auto library = openAsking(std::make_shared<ScriptedAccessPresenter>(c.answer));
        EXPECT_EQ(requestTwice(*library)[0], c.answer.status);
        EXPECT_EQ(imageNames(*library), c.images);
        EXPECT_EQ(library->fetchAssets(LibraryMediaType::Video).count(), c.videos);
    }
}

TEST_F(LibraryAccessTest, ChangedAccessRescansSoTheFetchFollows) {
    auto library = openAsking(std::make_shared<ScriptedAccessPresenter>(
        LibraryAccessAnswer{AuthorizationStatus::Denied, {}}));
    requestTwice(*library);
    EXPECT_TRUE(imageNames(*library).empty());
    int changes = 0;
    // Registered after the denial has gone through, so the count covers just the two setAccess
    // calls below.
    library->registerChangeObserver([&] { ++changes; });

    ASSERT_TRUE(library->setAccess({AuthorizationStatus::Authorized, {pictures()}}).ok());
    // Fetched with no drain in between, so setAccess must have finished its rescan by the time it
    // returns.
    EXPECT_EQ(imageNames(*library), (std::vector<std::string>{"a.jpg", "b.jpg", "extra.jpg"}));
    ASSERT_TRUE(library->setAccess({AuthorizationStatus::Limited, {videos()}}).ok());
    EXPECT_EQ(imageNames(*library), std::vector<std::string>{"c.jpg"});
    // Observer calls may still be queued here; the count is read once they have run.
    library->drain();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(defaults.stringForKey("PhotoLibraryAuthorizationStatus"), "limited");
}

TEST_F(LibraryAccessTest, AFolderThatDisappearsIsSkippedWithALineAndItsAssetsGo) {
    auto library = openAsking(std::make_shared<ScriptedAccessPresenter>(
        LibraryAccessAnswer{AuthorizationStatus::Authorized, {pictures(), videos()}}));
    requestTwice(*library);
    ASSERT_EQ(imageNames(*library).size(), 4u);
    fs::remove_all(videos());
    // Capturing starts after the first scan, so the single line expected below comes from the
    // rescan.
    ConsoleCapture capture;
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    // The two are c.jpg and clip.mp4. The missing folder is reported once, not once for each lost
    // file.
    EXPECT_EQ(summary->removed, 2);
    EXPECT_EQ(imageNames(*library), (std::vector<std::string>{"a.jpg", "b.jpg", "extra.jpg"}));
    ASSERT_EQ(capture.lines().size(), 1u);
    // rfind with position 0 tests for a prefix; the reason after the colon is left open.
    EXPECT_EQ(capture.lines()[0].rfind("Skipping library folder " + videos().string() + ": ", 0),
              0u)
        << capture.lines()[0];
}

// A JPEG whose header claims 60000 x 60000 pixels, over the decoders' limit.
std::string hugeJpeg() {
    auto bytes = encodeJPEG(halvesPicture(16, 16), 0.9).value();
    // The bound keeps the last byte written, at i + 8, inside the data.
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) { // start of frame: height, width
            // Height and width are two bytes each, high byte first: 0xEA60 is 234 x 256 + 96 =
            // 60000. The picture data stays that of a 16 x 16 image, so the file is small and only
            // its header is huge.
            for (size_t at : {i + 5, i + 7})
                bytes[at] = 0xEA, bytes[at + 1] = 0x60;
            break;
        }
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(LibraryAccessTest, BadFilesAreSkippedWithALineEachAndTheRestIsShown) {
    auto whole = encodeJPEG(halvesPicture(64, 64), 0.9).value();
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"corrupt.jpg", "\xFF\xD8\xFF\xE0 not really a picture"},
        {"truncated.jpg", std::string(whole.begin(), whole.begin() + long(whole.size() / 8))},
        {"empty.jpg", ""},
        {"huge.jpg", hugeJpeg()},
        {"text.png", "a text file named like a picture"},
        {"empty.mp4", ""},
        {"corrupt.mov", "ftyp but nothing else"},
    };
    for (const auto& [name, bytes] : bad)
        writeText(pictures() / "bad" / name, bytes);
    auto library = openAsking(std::make_shared<ScriptedAccessPresenter>(
        LibraryAccessAnswer{AuthorizationStatus::Authorized, {pictures(), videos()}}));
    // Has to start before the request, because the scan that follows the answer prints the lines.
    ConsoleCapture capture;
    requestTwice(*library);
    EXPECT_EQ(imageNames(*library),
              (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "extra.jpg"}));
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Video).count(), 1u);
    auto lines = capture.lines();
    // Seven lines in total, with one for each of the seven names below, leaves no room for a
    // repeated or unrelated message.
    EXPECT_EQ(lines.size(), bad.size());
    for (const auto& [name, bytes] : bad) {
        std::string prefix =
            "Skipping unreadable library file: " + (pictures() / "bad" / name).string();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
                  1)
            << name;
    }
}

TEST_F(LibraryAccessTest, RequestsForTheSamePictureAtOnceDecodeItOnce) {
    auto library = openAsking(std::make_shared<ScriptedAccessPresenter>(
        LibraryAccessAnswer{AuthorizationStatus::Authorized, {pictures()}}));
    requestTwice(*library);
    // Written after the first scan, so the rescan is needed before the fetch can find it.
    writeJpeg(pictures() / "big.jpg", 1600, 1200);
    ASSERT_TRUE(library->rescan().ok());
    auto assets = library->fetchAssets(LibraryMediaType::Image);
    auto big = std::find_if(assets.begin(), assets.end(), [](const LibraryAsset& a) {
        return a.filePath.filename() == "big.jpg";
    });
    ASSERT_NE(big, assets.end());
    // The grid's own request and the prefetch meet: every caller gets the one picture made.
    std::vector<ImagePtr> made(6);
    std::vector<std::thread> callers;
    // The vector has its full size from the start, so the references stay valid and each thread
    // writes its own slot without a lock. The asset is copied into each thread.
    for (auto& slot : made)
        callers.emplace_back([&, asset = *big] {
            slot = library->imageNow(asset, {360, 400}, ImageContentMode::AspectFill).value();
        });
    // All threads must have ended before their slots are read.
    for (auto& caller : callers)
        caller.join();
    // Compares the pointers, not the pixels: separate decodes would give equal pictures in
    // different objects.
    for (const auto& picture : made)
        EXPECT_EQ(picture, made[0]);
}

} // namespace
} // namespace duet::test
