/*
 * Follows access to the library from the first request to its effect on fetches, images and video
 * files. Two settings matter: PhotoLibraryAccess supplies the answer to a first request, and
 * PhotoLibraryAuthorizationStatus keeps that answer. Answers arrive through callbacks on the
 * library's queue, so the tests drain it before they look at a result, except for a synchronous
 * image request.
 */
#include "LibraryFixture.h"

namespace duet::test {
namespace {

namespace fs = std::filesystem;

class PhotoLibraryAuthorizationTest : public LibraryTest {};

TEST_F(PhotoLibraryAuthorizationTest, UndeterminedUntilAskedThenAuthorizedWithoutASetting) {
    auto library = openLibrary();
    EXPECT_EQ(library->authorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_EQ(authorize(*library), AuthorizationStatus::Authorized);
    EXPECT_EQ(library->authorizationStatus(), AuthorizationStatus::Authorized);
    // Stored in the settings file, so the next run knows.
    UserDefaults reread(home.path() / "defaults.json");
    // A second UserDefaults on the same path reads the file, not the values held in memory by the
    // fixture's object.
    EXPECT_EQ(reread.stringForKey("PhotoLibraryAuthorizationStatus"), "authorized");
}

// One value of the PhotoLibraryAccess setting and the status a request should then give.
struct AccessCase {
    const char* setting;
    AuthorizationStatus expected;
};

class AccessSettingTest : public LibraryTest, public ::testing::WithParamInterface<AccessCase> {};

// Limited reads the chosen folders, and the setting chooses none: the own folder's saved
// results are what it shows.
TEST_P(AccessSettingTest, TheSettingAnswersTheRequestAndOnlyAuthorizedOrLimitedFetches) {
    writeJpeg(ownFolder() / "photo.jpg", 20, 20);
    ASSERT_TRUE(defaults.set("PhotoLibraryAccess", GetParam().setting).ok());
    auto library = openLibrary();
    EXPECT_EQ(authorize(*library), GetParam().expected);
    // The scan succeeds whatever the status is; the difference shows in the fetch below, which
    // gives one photo or none.
    ASSERT_TRUE(library->rescan().ok());
    bool readable = GetParam().expected == AuthorizationStatus::Authorized ||
                    GetParam().expected == AuthorizationStatus::Limited;
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), readable ? 1u : 0u);
}

// The last case is a word with no meaning as a setting, and it has to end in denial, not in
// access.
INSTANTIATE_TEST_SUITE_P(
    Answers, AccessSettingTest,
    ::testing::Values(AccessCase{"authorized", AuthorizationStatus::Authorized},
                      AccessCase{"denied", AuthorizationStatus::Denied},
                      AccessCase{"restricted", AuthorizationStatus::Restricted},
                      AccessCase{"limited", AuthorizationStatus::Limited},
                      AccessCase{"maybe", AuthorizationStatus::Denied}));

TEST_F(PhotoLibraryAuthorizationTest, OnceDeterminedTheStoredAnswerStands) {
    ASSERT_TRUE(defaults.set("PhotoLibraryAccess", "denied").ok());
    auto library = openLibrary();
    EXPECT_EQ(authorize(*library), AuthorizationStatus::Denied);
    // The setting now says authorized, but the first answer is already stored. Both the same
    // library and a newly opened one on the same defaults must still answer denied.
    ASSERT_TRUE(defaults.set("PhotoLibraryAccess", "authorized").ok());
    EXPECT_EQ(authorize(*library), AuthorizationStatus::Denied);
    EXPECT_EQ(authorize(*openLibrary()), AuthorizationStatus::Denied);
}

TEST_F(PhotoLibraryAuthorizationTest, TheAnswerComesOnTheLibrarysQueue) {
    auto library = openLibrary();
    bool onQueue = false;
    library->requestAuthorization(
        [&](AuthorizationStatus) { onQueue = library->queue().isCurrent(); });
    // The callback writes to a local by reference, so it must have run before the test reads that
    // local or returns.
    library->drain();
    EXPECT_TRUE(onQueue);
}

TEST_F(PhotoLibraryAuthorizationTest, DeniedAccessDeliversNothing) {
    writeJpeg(ownFolder() / "photo.jpg", 20, 20);
    fs::create_directories(ownFolder());
    ASSERT_TRUE(writeClip(ownFolder() / "clip.mp4", {}).ok());
    auto library = openScanned(); // authorized: learn the assets first
    LibraryAsset photo = library->fetchAssets(LibraryMediaType::Image).at(0);
    LibraryAsset clip = library->fetchAssets(LibraryMediaType::Video).at(0);

    // Changes the stored answer itself, since PhotoLibraryAccess no longer counts once an answer
    // exists. The open library has to notice this without being reopened.
    ASSERT_TRUE(defaults.set("PhotoLibraryAuthorizationStatus", "denied").ok());
    EXPECT_FALSE(library->asset(photo.localIdentifier));
    bool called = false;
    ImageRequestOptions sync;
    sync.synchronous = true;
    library->requestImage(photo, {100, 100}, ImageContentMode::AspectFill, sync,
                          [&](ImagePtr image) {
                              called = true;
                              EXPECT_EQ(image, nullptr);
                          });
    // Checked with no drain before it: a synchronous request has to call back before it returns,
    // even when refused.
    EXPECT_TRUE(called);
    // Empty until the callback runs, which tells a missing callback from one that delivered an
    // error.
    std::optional<Result<fs::path>> file;
    library->requestVideoFile(clip, [&](Result<fs::path> r) { file = r; });
    library->drain();
    ASSERT_TRUE(file);
    ASSERT_FALSE(file->ok());
    EXPECT_EQ(file->error().domain, "PhotoLibrary");
    EXPECT_EQ(file->error().code, kPhotoLibraryNotAuthorized);
}

} // namespace
} // namespace duet::test
