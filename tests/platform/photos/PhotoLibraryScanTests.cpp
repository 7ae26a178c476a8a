#include "LibraryFixture.h"
#include "platform/base/ConsoleCapture.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

class PhotoLibraryScanTest : public LibraryTest {};

// The files are spread over both folders, so the expected order 2023, 2021, 2019, 2018 shows one
// list merged by date rather than a list per folder. file-time.jpg has no camera date and falls
// back on its modification time.
TEST_F(PhotoLibraryScanTest, ImagesComeNewestFirstWithExifDatesBeatingFileTimes) {
    writeJpeg(ownFolder() / "old-exif.jpg", 40, 30, utc(2019, 1, 1));
    writeJpeg(extraFolder() / "new-exif.jpg", 40, 30, utc(2023, 6, 1));
    writeJpeg(extraFolder() / "sub" / "file-time.jpg", 40, 30);
    setModificationTime(extraFolder() / "sub" / "file-time.jpg", utc(2021, 3, 3));
    // Its file is the newest of all, but the camera's date says 2018.
    writeJpeg(ownFolder() / "touched.jpg", 40, 30, utc(2018, 1, 1));

    auto library = openScanned();
    FetchResult images = library->fetchAssets(LibraryMediaType::Image);
    EXPECT_EQ(fileNames(images), (std::vector<std::string>{"new-exif.jpg", "file-time.jpg",
                                                           "old-exif.jpg", "touched.jpg"}));
    EXPECT_EQ(images[0].creationDate, utc(2023, 6, 1));
    EXPECT_EQ(images[1].creationDate, utc(2021, 3, 3));
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Video).empty());
}

// Strictly rising identifiers give equal dates a fixed order and also show that no two are the
// same. Which file comes first is left open.
TEST_F(PhotoLibraryScanTest, EqualDatesAreOrderedByIdentifier) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        writeJpeg(ownFolder() / name, 20, 20, utc(2022, 2, 2));
    auto library = openScanned();
    FetchResult images = library->fetchAssets(LibraryMediaType::Image);
    ASSERT_EQ(images.count(), 4u);
    for (size_t i = 1; i < images.count(); ++i)
        EXPECT_LT(images[i - 1].localIdentifier, images[i].localIdentifier);
}

TEST_F(PhotoLibraryScanTest, VideosSortByTheirContainerDateThenFileTime) {
    // The source clip is made outside the library's folders, so that it does not turn up as a
    // fourth video.
    fs::create_directories(outside());
    ASSERT_TRUE(writeClip(outside() / "plain.mp4", {}).ok());
    // The remuxed file's own time is the moment of the test run. Were that used instead of the
    // container date, it would be listed ahead of the clip dated 2024.
    remuxWithCreationTime(outside() / "plain.mp4", extraFolder() / "recorded.mp4",
                          "2022-07-08T09:10:11.000000Z");
    fs::copy_file(outside() / "plain.mp4", extraFolder() / "file-time.mov");
    setModificationTime(extraFolder() / "file-time.mov", utc(2020, 1, 1));
    fs::copy_file(outside() / "plain.mp4", ownFolder() / "newest-file.m4v");
    setModificationTime(ownFolder() / "newest-file.m4v", utc(2024, 1, 1));

    auto library = openScanned();
    FetchResult videos = library->fetchAssets(LibraryMediaType::Video);
    EXPECT_EQ(fileNames(videos),
              (std::vector<std::string>{"newest-file.m4v", "recorded.mp4", "file-time.mov"}));
    EXPECT_EQ(videos[1].creationDate, utc(2022, 7, 8, 9, 10, 11));
    EXPECT_NEAR(videos[1].duration, 1.0, 0.05);
    EXPECT_EQ(videos[1].mediaType, LibraryMediaType::Video);
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Image).empty());
}

TEST_F(PhotoLibraryScanTest, SizesAreUpright) {
    writeJpeg(ownFolder() / "turned.jpg", 80, 40, std::nullopt, ImageOrientation::Right);
    writeJpeg(ownFolder() / "level.jpg", 80, 40);
    fs::create_directories(extraFolder());
    ASSERT_TRUE(writeClip(extraFolder() / "side.mp4", clipShape(64, 48, quarterTurn(48))).ok());
    ASSERT_TRUE(writeClip(extraFolder() / "flat.mp4", clipShape(64, 48)).ok());

    auto library = openScanned();
    // Keyed by bare file name, so the names must differ across the two folders.
    std::map<std::string, std::pair<int, int>> sizes;
    for (auto type : {LibraryMediaType::Image, LibraryMediaType::Video})
        for (const auto& asset : library->fetchAssets(type))
            sizes[asset.filePath.filename().string()] = {asset.pixelWidth, asset.pixelHeight};
    // An 80 x 40 picture turned a quarter is 40 x 80, and a 64 x 48 clip becomes 48 x 64. The
    // unturned pair guards against swapping the sides regardless of orientation.
    EXPECT_EQ(sizes["turned.jpg"], std::make_pair(40, 80));
    EXPECT_EQ(sizes["level.jpg"], std::make_pair(80, 40));
    EXPECT_EQ(sizes["side.mp4"], std::make_pair(48, 64));
    EXPECT_EQ(sizes["flat.mp4"], std::make_pair(64, 48));
}

TEST_F(PhotoLibraryScanTest, WebPHeicGifAndBmpPhotosJoinTheLibraryAtTheirSizes) {
    writeJpeg(outside() / "source.jpg", 36, 24);
    const std::string from = (outside() / "source.jpg").string();
    fs::create_directories(ownFolder());
    for (const std::string& command :
         {"cwebp -quiet " + from + " -o '" + (ownFolder() / "a.webp").string() + "'",
          "heif-enc -q 80 " + from + " -o '" + (ownFolder() / "b.heic").string() + "'",
          "convert-im6.q16 " + from + " '" + (ownFolder() / "c.gif").string() + "'",
          "convert-im6.q16 " + from + " 'BMP3:" + (ownFolder() / "d.bmp").string() + "'"})
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    auto library = openScanned();
    std::map<std::string, std::pair<int, int>> sizes;
    for (const auto& asset : library->fetchAssets(LibraryMediaType::Image))
        sizes[asset.filePath.filename().string()] = {asset.pixelWidth, asset.pixelHeight};
    for (const char* name : {"a.webp", "b.heic", "c.gif", "d.bmp"})
        EXPECT_EQ(sizes[name], std::make_pair(36, 24)) << name;
}

TEST_F(PhotoLibraryScanTest, UnreadableFilesAreSkippedWithOneLineEachAndTheScanGoesOn) {
    writeJpeg(ownFolder() / "good.jpg", 30, 20);
    writeText(ownFolder() / "broken.jpg", "this is not a picture");
    writeText(extraFolder() / "broken.mp4", "nor is this a movie");
    writeJpeg(extraFolder() / "also-good.jpg", 30, 20);
    writeText(extraFolder() / "notes.txt", "ignored: not a media file");

    ConsoleCapture capture;
    // Opened without scanning, so that the first scan is the one whose summary is checked.
    auto library = openAuthorized();
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->added, 2);
    EXPECT_EQ(summary->skipped, 2);
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 2u);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    // The order in which the folders are scanned is not relied on. After sorting, the extra
    // folder's line is expected first, so its path has to sort before the own folder's.
    std::sort(lines.begin(), lines.end());
    std::string prefix = "Skipping unreadable library file: ";
    // rfind with position 0 tests for a prefix: it can match at the very start and nowhere else.
    // The reason after the colon is left free.
    EXPECT_EQ(lines[0].rfind(prefix + (extraFolder() / "broken.mp4").string() + ": ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind(prefix + (ownFolder() / "broken.jpg").string() + ": ", 0), 0u)
        << lines[1];

    // Said once: until they change, the broken files are neither reported nor opened again.
    auto again = openScanned()->rescan();
    ASSERT_TRUE(again.ok());
    // This came from a second library object, which scanned once on opening and then again.
    // Neither scan adds a console line, so what is known of the broken files is not kept in the
    // first object alone.
    EXPECT_EQ(again->skipped, 2);
    EXPECT_EQ(again->unchanged, 2);
    EXPECT_EQ(capture.lines().size(), 2u);

    // Mended, one joins the library; removed, the other is forgotten.
    writeJpeg(ownFolder() / "broken.jpg", 30, 20);
    setModificationTime(ownFolder() / "broken.jpg", utc(2020, 2, 2));
    fs::remove(extraFolder() / "broken.mp4");
    auto mended = library->rescan();
    ASSERT_TRUE(mended.ok());
    // The mended file counts as added, not changed, because it had no asset before. With the two
    // good pictures that makes three.
    EXPECT_EQ(mended->added, 1);
    EXPECT_EQ(mended->skipped, 0);
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 3u);
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST_F(PhotoLibraryScanTest, ScanningKeepsOutWhatAddingRefuses) {
    // A header with nothing after it, and a movie file with no bytes at all: both once made
    // it into the grid, where their thumbnails then failed.
    writeJpeg(outside() / "whole.jpg", 64, 64);
    auto whole = readFile(outside() / "whole.jpg");
    ASSERT_TRUE(whole);
    size_t scanStart = 0;
    // FF DA is the JPEG start-of-scan marker, after which the compressed rows follow. Writing the
    // limit as i + 1 < size reads pairs without running past the end, and an empty file skips the
    // loop instead of wrapping around as size - 1 would.
    for (size_t i = 0; i + 1 < whole->size(); ++i)
        if ((*whole)[i] == 0xFF && (*whole)[i + 1] == 0xDA) scanStart = i;
    // Zero means the marker was not found; it cannot be a real position, as a JPEG begins with FF
    // D8.
    ASSERT_GT(scanStart, 0u);
    // Twenty bytes keep the marker and its scan header; with three colour components those take 14
    // bytes, leaving six of picture data. The picture's dimensions come earlier and stay readable,
    // so a check of the size alone would let the file in.
    ASSERT_TRUE(writeFileAtomically(ownFolder() / "header-only.jpg",
                                    std::span(whole->data(), scanStart + 20)));
    writeText(ownFolder() / "empty.mp4", "");
    writeJpeg(ownFolder() / "good.jpg", 30, 20);

    ConsoleCapture capture;
    auto library = openAuthorized();
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->added, 1);
    EXPECT_EQ(summary->skipped, 2);
    EXPECT_EQ(fileNames(library->fetchAssets(LibraryMediaType::Image)),
              std::vector<std::string>{"good.jpg"});
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Video).empty());
    bool saidWhy = false;
    // The reason may be on either line, as the order of the two skipped files is not relied on.
    for (const auto& line : capture.lines())
        saidWhy =
            saidWhy || line.find("header-only.jpg: the JPEG data ends within its first rows") !=
                           std::string::npos;
    EXPECT_TRUE(saidWhy);
}

TEST_F(PhotoLibraryScanTest, AFailedThumbnailSaysWhy) {
    writeJpeg(ownFolder() / "photo.jpg", 64, 64);
    auto library = openScanned();
    // auto copies the asset out of the temporary FetchResult, which is gone at the end of this
    // statement.
    auto asset = library->fetchAssets(LibraryMediaType::Image)[0];
    // Damaged after the scan: the rows past the first are gone.
    auto bytes = readFile(asset.filePath);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(writeFileAtomically(asset.filePath, std::span(bytes->data(), bytes->size() - 40)));
    // imageNow is called directly because it returns the error with its text, whereas a handler
    // given to requestImage receives just a null picture.
    auto made = library->imageNow(asset, {32, 32}, ImageContentMode::AspectFill);
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().description.find("Premature end"), std::string::npos)
        << made.error().description;
}

TEST_F(PhotoLibraryScanTest, AMovieNameDoesNotMakeAPlaylistPlayable) {
    // FFmpeg left to guess would follow this playlist to the clip it names and report a
    // movie; the library reads .mp4 files as MPEG-4 only.
    ASSERT_TRUE(writeClip(ownFolder() / "real.bin", {}).ok());
    writeText(ownFolder() / "playlist.mp4", "ffconcat version 1.0\nfile 'real.bin'\n");
    ConsoleCapture capture;
    auto library = openAuthorized();
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    // The playlist alone is counted. The clip it names is a real one, so following the playlist
    // would succeed and show up as a movie, but its .bin name keeps it from being scanned or
    // reported itself.
    EXPECT_EQ(summary->skipped, 1);
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Video).empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("playlist.mp4: not an MPEG-4 or QuickTime movie"),
              std::string::npos)
        << capture.lines()[0];
}

TEST_F(PhotoLibraryScanTest, RescansReadOnlyWhatChanged) {
    writeJpeg(ownFolder() / "same.jpg", 30, 20);
    writeJpeg(ownFolder() / "edited.jpg", 30, 20);
    writeJpeg(ownFolder() / "deleted.jpg", 30, 20);
    auto library = openScanned();
    auto before = library->fetchAssets(LibraryMediaType::Image);
    // Gives an empty string for a name that is not found. Two failed lookups would compare equal,
    // so the list of names is checked before the identifiers are.
    auto idOf = [&](const FetchResult& fetched, const std::string& name) {
        for (const auto& a : fetched)
            if (a.filePath.filename() == name) return a.localIdentifier;
        return std::string();
    };

    // Same size and time but other bytes: a rescan that opened it would fail to read it.
    fs::path same = ownFolder() / "same.jpg";
    // The time is read before the overwrite and put back after it. With the length kept as well,
    // size and time give no hint that the bytes are different.
    auto stamp = fs::last_write_time(same);
    writeText(same, std::string(fs::file_size(same), 'x'));
    fs::last_write_time(same, stamp);
    writeJpeg(ownFolder() / "edited.jpg", 60, 50);
    setModificationTime(ownFolder() / "edited.jpg", utc(2025, 1, 1));
    fs::remove(ownFolder() / "deleted.jpg");
    writeJpeg(extraFolder() / "new.jpg", 10, 10);

    ConsoleCapture capture;
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    // Three files, less one deleted and plus one new, make three again: same.jpg is unchanged,
    // edited.jpg changed and new.jpg added. Had same.jpg been opened, it would be counted as
    // skipped and leave a line on the console.
    EXPECT_EQ(summary->unchanged, 1);
    EXPECT_EQ(summary->changed, 1);
    EXPECT_EQ(summary->removed, 1);
    EXPECT_EQ(summary->added, 1);
    EXPECT_EQ(summary->total, 3);
    EXPECT_TRUE(capture.lines().empty());

    auto after = library->fetchAssets(LibraryMediaType::Image);
    auto names = fileNames(after);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"edited.jpg", "new.jpg", "same.jpg"}));
    // An edit keeps the identifier, so a stored one still finds the picture, now with its new size
    // and date.
    EXPECT_EQ(idOf(after, "same.jpg"), idOf(before, "same.jpg"));
    EXPECT_EQ(idOf(after, "edited.jpg"), idOf(before, "edited.jpg"));
    EXPECT_TRUE(idOf(after, "deleted.jpg").empty());
    auto edited = library->asset(idOf(after, "edited.jpg"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(std::make_pair(edited->pixelWidth, edited->pixelHeight), std::make_pair(60, 50));
    EXPECT_EQ(edited->creationDate, utc(2025, 1, 1));

    auto again = library->rescan();
    ASSERT_TRUE(again.ok());
    // The previous rescan recorded the new sizes and times, so this one finds nothing to do.
    EXPECT_EQ(again->unchanged, 3);
    EXPECT_FALSE(again->changedAnything());
}

TEST_F(PhotoLibraryScanTest, IdentifiersLastAcrossReopeningAndHiddenFilesAreIgnored) {
    writeJpeg(ownFolder() / "photo.jpg", 30, 20);
    // A leading dot hides a file, and a dot folder hides what is inside it even when the file's
    // own name has no dot.
    writeJpeg(ownFolder() / ".hidden.jpg", 30, 20);
    writeJpeg(ownFolder() / ".cache" / "inside.jpg", 30, 20);
    std::string id;
    {
        // This library is closed at the end of the block, before the next is opened, so the
        // identifier has to survive without the object that first handed it out.
        auto library = openScanned();
        auto images = library->fetchAssets(LibraryMediaType::Image);
        ASSERT_EQ(fileNames(images), std::vector<std::string>{"photo.jpg"});
        id = images[0].localIdentifier;
        EXPECT_EQ(id.size(), 36u);
    }
    auto reopened = openScanned();
    auto images = reopened->fetchAssets(LibraryMediaType::Image);
    ASSERT_EQ(images.count(), 1u);
    EXPECT_EQ(images[0].localIdentifier, id);
    // The library's database lies in the scanned folder, yet it does not appear among the assets.
    EXPECT_TRUE(fs::exists(ownFolder() / "Library.sqlite"));
}

TEST_F(PhotoLibraryScanTest, AFileThatBecomesUnreadableLeavesTheLibrary) {
    writeJpeg(ownFolder() / "photo.jpg", 30, 20);
    auto library = openScanned();
    // The new length differs from the picture's, so the rescan can notice the change even if both
    // writes fall in the same tick of the clock.
    writeText(ownFolder() / "photo.jpg", "damaged");
    ConsoleCapture capture;
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    // One file counts twice here: its asset is removed, and the file itself is skipped as
    // unreadable.
    EXPECT_EQ(summary->removed, 1);
    EXPECT_EQ(summary->skipped, 1);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Image).empty());
}

// A noisy picture, so its data run through the whole file and a cut anywhere loses rows.
std::vector<uint8_t> noisyJpeg(int width, int height) {
    Bitmap b(width, height);
    uint32_t seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
            p[3] = 255;
        }
    auto bytes = encodeJPEG(b, 0.9);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

std::string lineAbout(const std::vector<std::string>& lines, const fs::path& path) {
    std::string found;
    for (const auto& line : lines)
        if (line.find(path.string() + ":") != std::string::npos) found += line;
    return found;
}

// What the scan cannot show is kept out with one line that says why: a picture cut short
// (small, or larger than the part read for its header), a damaged GIF, WebP or HEIC (once
// passed over without a word), a file over the size limit; a JPEG with data behind its end
// (a motion photo) still comes in.
TEST_F(PhotoLibraryScanTest, PicturesItCannotShowWholeAreSkippedWithTheirReason) {
    auto small = noisyJpeg(64, 64), large = noisyJpeg(400, 400);
    ASSERT_GT(large.size(), 128u * 1024) << "read past the header's part";
    auto png = encodePNG(halvesPicture(64, 64));
    ASSERT_TRUE(png);
    auto cut = [](const std::vector<uint8_t>& bytes, double kept) {
        return std::vector<uint8_t>(bytes.begin(),
                                    bytes.begin() + std::ptrdiff_t(double(bytes.size()) * kept));
    };
    std::vector<uint8_t> trailed = small;
    trailed.insert(trailed.end(), 3000, 0x42);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason; // nullptr: indexed; "": skipped for the decoder's reason
    } cases[] = {
        {"whole.jpg", small, nullptr},
        {"trailed.jpg", trailed, nullptr},
        {"cut30.jpg", cut(small, 0.3), "the JPEG data ends within its first rows"},
        {"large-cut30.jpg", cut(large, 0.3), "the JPEG data ends before its last rows"},
        {"cut80.jpg", cut(small, 0.8), "the JPEG data ends before its last rows"},
        {"large-cut80.jpg", cut(large, 0.8), "the JPEG data ends before its last rows"},
        {"cut.png", cut(*png, 0.8), "PNG"},
        {"anim.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, ""},
        {"photo.webp",
         {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '},
         ""},
        {"photo.heic", {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(writeFileAtomically(extraFolder() / c.name, c.bytes).ok());
    ASSERT_TRUE(writeFileAtomically(extraFolder() / "huge.jpg", small).ok());
    fs::resize_file(extraFolder() / "huge.jpg", std::uintmax_t(600) << 20);

    ConsoleCapture capture;
    auto library = openAuthorized();
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->added, 2);
    EXPECT_EQ(summary->skipped, int(std::size(cases)) - 2 + 1);
    auto names = fileNames(library->fetchAssets(LibraryMediaType::Image));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"trailed.jpg", "whole.jpg"}));
    const auto lines = capture.lines();
    EXPECT_EQ(lines.size(), size_t(summary->skipped)) << "one line each";
    for (const auto& c : cases) {
        const std::string said = lineAbout(lines, extraFolder() / c.name);
        if (!c.reason) {
            EXPECT_EQ(said, "") << c.name;
            continue;
        }
        EXPECT_EQ(said.rfind("Skipping unreadable library file: ", 0), 0u)
            << c.name << ": " << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << c.name << ": " << said;
    }
    EXPECT_NE(lineAbout(lines, extraFolder() / "huge.jpg").find("over the limit of 512 MB"),
              std::string::npos);
}

// Links that lead nowhere or round in a loop, and folders that cannot be read, are said
// once each; the rest of the folder is still read.
TEST_F(PhotoLibraryScanTest, BrokenLinksLoopsAndUnreadableFoldersAreSaidOnceEach) {
    writeJpeg(extraFolder() / "good.jpg", 30, 20);
    writeJpeg(outside() / "elsewhere.jpg", 30, 20);
    fs::create_directories(extraFolder() / "inner");
    fs::create_symlink(outside() / "elsewhere.jpg", extraFolder() / "linked.jpg");
    fs::create_symlink(outside() / "gone.jpg", extraFolder() / "dangling.jpg");
    fs::create_symlink(extraFolder() / "loop-b.jpg", extraFolder() / "loop-a.jpg");
    fs::create_symlink(extraFolder() / "loop-a.jpg", extraFolder() / "loop-b.jpg");
    fs::create_directory_symlink(extraFolder(), extraFolder() / "inner" / "back-up");
    fs::create_directories(extraFolder() / "locked");
    writeJpeg(extraFolder() / "locked" / "hidden-away.jpg", 30, 20);
    fs::permissions(extraFolder() / "locked", fs::perms::none);
    const bool locksHold = ::geteuid() != 0; // the superuser reads every folder

    ConsoleCapture capture;
    auto library = openAuthorized();
    auto summary = library->rescan();
    fs::permissions(extraFolder() / "locked", fs::perms::owner_all);
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->added, locksHold ? 2 : 3) << "good.jpg and the linked picture";
    const auto lines = capture.lines();
    const struct {
        fs::path path;
        const char* says;
    } expected[] = {
        {extraFolder() / "dangling.jpg",
         "Skipping library link %: it leads nowhere (a dangling link)"},
        {extraFolder() / "loop-a.jpg", "Skipping library link %: it is a symlink loop"},
        {extraFolder() / "loop-b.jpg", "Skipping library link %: it is a symlink loop"},
        {extraFolder() / "inner" / "back-up",
         "Skipping library link %: it leads back to a folder it is in (a symlink loop)"},
    };
    for (const auto& e : expected) {
        std::string line = e.says;
        line.replace(line.find('%'), 1, e.path.string());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
    const std::string locked =
        "Skipping library folder " + (extraFolder() / "locked").string() + ": Permission denied";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), locked), locksHold ? 1 : 0);
    EXPECT_EQ(lines.size(), std::size(expected) + (locksHold ? 1 : 0));
}

} // namespace
} // namespace duet::test
