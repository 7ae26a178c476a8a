// duet-cli library as a user runs it, on a library folder of the test's and on the app's
// own library in the tool's home.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <chrono>
#include <gtest/gtest.h>
#include <regex>

namespace duet {
namespace {

namespace fs = std::filesystem;

// How many results the library saved in folder: files named "Duet <date> <time>" with the
// extension.
size_t savedFiles(const fs::path& folder, const std::string& extension) {
    const std::regex saved(R"(Duet \d{4}-\d\d-\d\d \d\d-\d\d-\d\d( \(\d+\))?)");
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().extension() == extension &&
                 std::regex_match(entry.path().stem().string(), saved);
    return count;
}

// Each test gets a new fixture and so a new temporary folder: two readable photos and one
// undecodable file in lib, and outside.jpg beside it. Sizes and dates all differ, so a printed row
// can be tied to one photo.
class LibraryCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "lib");
        photo(dir / "lib" / "older.jpg", 160, 120, 1'600'000'000); // 2020-09-13T12:26:40Z
        photo(dir / "lib" / "newer.jpg", 120, 160, 1'700'000'000); // 2023-11-14T22:13:20Z
        photo(dir / "outside.jpg", 80, 40, 1'650'000'000);
        // The .jpg name makes the scan take the file up, while its six bytes of text cannot be
        // decoded. It is the one "skipped" in the summaries below.
        ASSERT_TRUE(writeFileAtomically(dir / "lib" / "broken.jpg", std::string("broken")));
    }

    // The helper has to return void because ASSERT_TRUE leaves the function with a bare return.
    // Coordinates go straight into the red and green bytes, so width and height should stay within
    // 256 to avoid wrapping; the largest here is 160.
    static void photo(const fs::path& path, int width, int height, int64_t seconds) {
        Bitmap b(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // A pixel is four bytes, red, green, blue and alpha, so column x starts 4 * x
                // bytes into the row.
                uint8_t* p = b.row(y) + 4 * x;
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 90, p[3] = 255;
            }
        ASSERT_TRUE(writeImageFile(b, path, ImageFileType::JPEG));
        using namespace std::chrono;
        // The time is set after the picture is written, since writing would replace it with the
        // current time. The file clock may count from another epoch than the system clock, hence
        // from_sys.
        fs::last_write_time(path, file_clock::from_sys(system_clock::time_point(
                                      duration_cast<system_clock::duration>(seconds_t(seconds)))));
    }
    using seconds_t = std::chrono::seconds;

    // Relative names in the arguments, such as lib or outside.jpg, are looked up in the test's
    // folder, and the tool's home is the folder home inside it.
    test::CliRun run(const std::string& args) { return test::runCli(dir.path(), args); }
    test::CliRun library(const std::string& args) { return run("library --library lib " + args); }

    test::TempDir dir;
};

TEST_F(LibraryCommandTest, ScanSummarisesAndReportsUnreadableFiles) {
    auto first = library("scan");
    ASSERT_EQ(first.status, 0) << first.err;
    auto lines = first.outLines();
    // One line for the broken file and one summary; the two good photos get no line of their own.
    ASSERT_EQ(lines.size(), 2u) << first.out;
    // rfind with position 0 can match only at the start, so this is a starts-with check.
    EXPECT_EQ(lines[0].rfind("Skipping unreadable library file: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("broken.jpg: "), std::string::npos);
    EXPECT_EQ(lines[1], "Scanned 1 folder: 2 assets: 2 added, 0 changed, 0 removed, 0 unchanged, "
                        "1 skipped");
    // The first run's index must have been kept, or both photos would count as added again. The
    // broken file is still counted as skipped, and looking at the last line alone leaves open
    // whether its own line is printed again.
    auto again = library("scan");
    EXPECT_EQ(again.outLines().back(),
              "Scanned 1 folder: 2 assets: 0 added, 0 changed, 0 removed, 2 unchanged, 1 skipped");
}

TEST_F(LibraryCommandTest, ListPrintsOneAssetALineNewestFirst) {
    auto listed = library("list");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // No scan came before this list, so it takes the folder in itself and may report the broken
    // file too. Such lines are dropped so that only asset rows are counted.
    std::vector<std::string> rows;
    for (const auto& line : listed.outLines())
        if (line.rfind("Skipping", 0) != 0) rows.push_back(line);
    ASSERT_EQ(rows.size(), 2u) << listed.out;
    // The identifier is an upper-case version 4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, A or B. Columns are parted by two spaces, and regex_match has to cover the whole
    // line, so extra text fails.
    std::regex row("([0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12})  image  "
                   "([0-9T:Z-]+)  ([0-9]+x[0-9]+)  (.+)");
    // The matches point into the row they were found in, so rows must stay unchanged while m is
    // read.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rows[0], m, row)) << rows[0];
    EXPECT_EQ(m[2], "2023-11-14T22:13:20Z");
    EXPECT_EQ(m[3], "120x160");
    EXPECT_EQ(fs::path(m[4].str()), fs::absolute(dir / "lib" / "newer.jpg"));
    ASSERT_TRUE(std::regex_match(rows[1], m, row)) << rows[1];
    EXPECT_EQ(m[2], "2020-09-13T12:26:40Z");
    // The broken file was reported by the first scan and is not opened again.
    auto videos = library("list --videos");
    // Both readable files are photos, so the filter leaves nothing. An empty result is a success,
    // not an error.
    EXPECT_EQ(videos.status, 0);
    EXPECT_EQ(videos.out, "");
}

TEST_F(LibraryCommandTest, AddCopiesTheFileInAndPrintsItsIdentifier) {
    auto added = library("add outside.jpg");
    ASSERT_EQ(added.status, 0) << added.err;
    ASSERT_EQ(added.outLines().size(), 1u);
    std::string id = added.outLines()[0];
    EXPECT_EQ(savedFiles(dir / "lib", ".jpg"), 1u);
    EXPECT_TRUE(fs::exists(dir / "outside.jpg"));
    auto listed = library("list");
    EXPECT_NE(listed.out.find(id + "  image  2022-04-15T05:20:00Z  80x40  "), std::string::npos)
        << listed.out;

    auto refused = library("add broken-name.gif");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Cannot add broken-name.gif"), std::string::npos) << refused.err;
}

TEST_F(LibraryCommandTest, ThumbWritesThePictureAtTheTargetSize) {
    auto listed = library("list");
    // An identifier is 36 characters long, 32 digits and 4 hyphens. The last row is only a
    // starting value; the loop picks newer.jpg by its date, so a Skipping line or another order
    // does no harm.
    std::string newest = listed.outLines().back().substr(0, 36);
    for (const auto& line : listed.outLines())
        if (line.find("2023-11-14") != std::string::npos) newest = line.substr(0, 36);

    auto fill = library("thumb " + newest + " --size 360x400 -o fill.png");
    ASSERT_EQ(fill.status, 0) << fill.err;
    // Filling takes the larger scale and does not crop: 120x160 into 360x400 gives max(360/120,
    // 400/160) = max(3, 2.5) = 3, hence 360x480, taller than asked.
    EXPECT_EQ(fill.outLines().back(), "360x480");
    auto decoded = decodeImageFile(dir / "fill.png");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->bitmap.width(), 360);
    EXPECT_EQ(decoded->bitmap.height(), 480);

    auto fit = library("thumb " + newest + " --size 360x400 --fit -o fit.jpg");
    ASSERT_EQ(fit.status, 0) << fit.err;
    // Fitting takes the smaller scale, 2.5, so the picture stays inside the box: 120 * 2.5 = 300
    // and 160 * 2.5 = 400.
    EXPECT_EQ(fit.outLines().back(), "300x400");
    EXPECT_TRUE(fs::exists(dir / "fit.jpg"));

    // An unknown identifier is a failure (1); a size without a height, or no size at all, is a
    // usage error (2).
    EXPECT_EQ(library("thumb NO-SUCH-ID --size 10x10 -o x.png").status, 1);
    EXPECT_EQ(library("thumb " + newest + " --size 10 -o x.png").status, 2);
    EXPECT_EQ(library("thumb " + newest + " -o x.png").status, 2);
}

TEST_F(LibraryCommandTest, AccessFollowsTheFlagUntilChangedAgain) {
    // The flag comes before the subcommand and its answer outlives the run, so the order of the
    // calls below matters: each one without a flag meets the answer stored last.
    auto denied = library("--access denied list");
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("no access to the photo library (denied)"), std::string::npos)
        << denied.err;
    EXPECT_EQ(library("list").status, 1); // the stored answer stands
    auto add = library("add outside.jpg");
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("no access"), std::string::npos) << add.err;
    // Limited access is refused just like denied; of the words tried here only authorized opens
    // the library.
    EXPECT_EQ(library("--access limited list").status, 1);
    EXPECT_EQ(library("--access authorized list").status, 0);
    EXPECT_EQ(library("--access sometimes list").status, 2);

    size_t files = 0;
    // Adding a bool counts the matches, and the extension check keeps the library's own files out.
    // The three are older, newer and broken; a fourth would be a copy of outside.jpg.
    for (const auto& entry : fs::directory_iterator(dir / "lib"))
        files += entry.path().extension() == ".jpg";
    EXPECT_EQ(files, 3u); // nothing was copied while access was denied
}

TEST_F(LibraryCommandTest, WithoutAFolderTheAppsOwnLibraryIsUsed) {
    auto added = run("library add outside.jpg");
    ASSERT_EQ(added.status, 0) << added.err;
    std::string id = added.outLines().at(0);
    EXPECT_EQ(savedFiles(dir / "home" / "Photo Library", ".jpg"), 1u);
    auto listed = run("library list");
    ASSERT_EQ(listed.status, 0) << listed.err;
    ASSERT_EQ(listed.outLines().size(), 1u) << listed.out;
    EXPECT_EQ(listed.outLines()[0].substr(0, 36), id);
}

TEST_F(LibraryCommandTest, TheAppsLibraryAlsoShowsTheFoldersOfTheSetting) {
    // No run has created the home yet, and the setting must be in place before the first one
    // starts.
    fs::create_directories(dir / "home");
    std::string folders = "{\"LibraryFolders\": [\"" + (dir / "lib").string() + "\"]}";
    ASSERT_TRUE(writeFileAtomically(dir / "home" / "defaults.json", folders));
    auto scanned = run("library scan");
    ASSERT_EQ(scanned.status, 0) << scanned.err;
    // The two folders are the app's own library, still empty, and lib, which supplies both assets
    // and the skipped file.
    EXPECT_EQ(scanned.outLines().back(),
              "Scanned 2 folders: 2 assets: 2 added, 0 changed, 0 removed, 0 unchanged, 1 skipped");
    auto listed = run("library list");
    ASSERT_EQ(listed.status, 0) << listed.err;
    auto lines = listed.outLines();
    ASSERT_EQ(lines.size(), 2u) << listed.out; // the broken file was reported by the scan
    EXPECT_NE(lines[0].find("newer.jpg"), std::string::npos) << listed.out;
    EXPECT_NE(lines[1].find("older.jpg"), std::string::npos) << listed.out;
    EXPECT_FALSE(fs::exists(dir / "lib" / "Library.sqlite")); // extra folders are only read
}

TEST_F(LibraryCommandTest, UsageErrorsExitWithTwo) {
    // In turn: no subcommand, an unknown one, a missing file name, a surplus word and an unknown
    // option.
    for (const char* args : {"library", "library bogus", "library add", "library scan extra",
                             "library list --sideways"})
        EXPECT_EQ(run(args).status, 2) << args;
}

} // namespace
} // namespace duet
