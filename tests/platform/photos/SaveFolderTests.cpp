/*
 * Checks where the library keeps its files for an ordinary user: the folders named in the
 * desktop's user-dirs.dirs, the Duet folder for saved results and the place of the database. The
 * text reader is tested on strings alone; the rest runs in a temporary home, with environment
 * variables swapped for the length of a test. Authorizing and fetching come before the first save,
 * because the save folder must not exist until then.
 */
#include "LibraryFixture.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/photos/UserDirectories.h"

#include <cstdlib>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullptr, unsets) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // Copied before setenv or unsetenv runs, since those may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) previous_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

private:
    // The text is not copied, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // No value means the variable was unset before, and the destructor then unsets it again
    // instead of setting it to nothing.
    std::optional<std::string> previous_;
};

TEST(UserDirectoriesTest, TheDesktopsTwoFormsAreReadAndAnythingElseIsNot) {
    const fs::path homeFolder = "/home/ana";
    // $HOME counts before a slash or at the end of the value, so $HOMEWORK is turned down.
    // Relative and unquoted values are refused, as is a longer key that merely begins with the
    // wanted one, while leading spaces and other lines are passed over.
    const struct {
        const char* text;
        const char* expected; // empty: not taken
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ana/Bilder"},
        {"# comment\nXDG_VIDEOS_DIR=\"$HOME/V\"\n  XDG_PICTURES_DIR=\"/data/photos/\"\n",
         "/data/photos/"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ana"},
        {"XDG_PICTURES_DIR=\"relative/folder\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIRS=\"$HOME/other\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserDirectories::folderFromText(c.text, "XDG_PICTURES_DIR", homeFolder),
                  fs::path(c.expected))
            << c.text;
}

// The person's own library, in a temporary home: $HOME with a user-dirs.dirs that moves
// Pictures to "Bilder" and says nothing of videos, and no $DUET_HOME.
class OwnLibraryTest : public ::testing::Test {
protected:
    OwnLibraryTest()
        : home_("HOME", dir.path().c_str()),
          config_("XDG_CONFIG_HOME", (dir.path() / "config").c_str()),
          data_("XDG_DATA_HOME", (dir.path() / "data").c_str()), duetHome_("DUET_HOME", nullptr) {
        writeText(dir.path() / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        for (const char* folder : {"Bilder", "Videos"})
            fs::create_directories(dir.path() / folder);
    }
    // Declared ahead of the variables that point into it: members are built in order of
    // declaration and destroyed in reverse, so the environment is restored before the folder goes.
    TempDir dir;

private:
    ScopedEnvironment home_, config_, data_, duetHome_;
};

TEST_F(OwnLibraryTest, ResultsAreSavedInPicturesDuetMadeByTheFirstSave) {
    EXPECT_EQ(UserDirectories::pictures(), dir.path() / "Bilder");
    EXPECT_EQ(UserDirectories::videos(), dir.path() / "Videos") << "the usual folder stands in";
    auto configuration = PhotoLibraryConfiguration::standard();
    EXPECT_EQ(configuration.ownFolder, dir.path() / "Bilder" / "Duet");
    EXPECT_EQ(configuration.offeredFolders,
              (std::vector{dir.path() / "Bilder", dir.path() / "Videos"}));
    EXPECT_EQ(configuration.databaseFile.parent_path(), dir.path() / "data" / "duet");

    // Declared before the library, which is given a pointer to it, so that it is destroyed after
    // the library.
    UserDefaults defaults(dir.path() / "defaults.json");
    configuration.defaults = &defaults;
    auto library = std::move(PhotoLibrary::open(configuration).value());
    ConsoleCapture quiet;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    library->requestAuthorization([&](AuthorizationStatus s) { status = s; });
    // The handler sets status, so the queue is drained before it is read.
    library->drain();
    ASSERT_EQ(status, AuthorizationStatus::Authorized);
    EXPECT_FALSE(fs::exists(dir.path() / "Bilder" / "Duet")) << "nothing saved yet";
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Image).empty());
    EXPECT_TRUE(quiet.lines().empty()) << "a save folder not made yet is no missing folder";

    bool saved = false;
    library->performChanges(
        [](ChangeRequest& request) { request.createAsset(Image::make(halvesPicture(40, 30))); },
        [&](bool success, std::optional<Error>) { saved = success; });
    library->drain();
    ASSERT_TRUE(saved);
    auto images = library->fetchAssets(LibraryMediaType::Image);
    ASSERT_EQ(images.count(), 1u);
    EXPECT_EQ(images.at(0).filePath.parent_path(), dir.path() / "Bilder" / "Duet");
}

TEST_F(OwnLibraryTest, AHomeOfItsOwnKeepsTheLibraryInsideItAndOffersNothing) {
    TempHome duetHome;
    // The fixture's $HOME and user-dirs.dirs are still in force, so this shows that a home of its
    // own takes precedence over them.
    auto configuration = PhotoLibraryConfiguration::standard();
    EXPECT_EQ(configuration.ownFolder, duetHome.path() / "Photo Library");
    EXPECT_TRUE(configuration.offeredFolders.empty());
}

} // namespace
} // namespace duet::test
