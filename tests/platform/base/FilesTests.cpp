#include "TempDir.h"
#include "platform/base/Files.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace duet {
namespace {

TEST(ReadFile, ReadsBytesAndRefusesWhatIsNoFile) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "a.bin", std::string("abc")).ok());
    auto bytes = readFile(dir / "a.bin");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->size(), 3u);
    // On POSIX systems a directory can be opened for reading, so a successful open alone does not
    // prove that the path is a file.
    for (auto path : {dir.path(), dir / "missing.bin"}) {
        auto refused = readFile(path);
        ASSERT_FALSE(refused.ok()) << path;
        EXPECT_EQ(refused.error().domain, "File");
    }
}

// Nothing but a regular file is read, and none larger than the limit: a device that never
// ends, a pipe without a writer (which would block the open) and a file over the limit are
// refused with their reasons before anything is allocated for them.
TEST(ReadFile, RefusesDevicesPipesAndFilesOverTheLimit) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(dir / "ten.bin", std::string(10, 'x')).ok());
    const struct {
        std::filesystem::path path;
        std::uint64_t limit;
        int code;
        const char* reason;
    } cases[] = {
        {"/dev/zero", UINT64_MAX, EINVAL, "not a regular file"},
        {dir / "pipe", UINT64_MAX, EINVAL, "not a regular file"},
        {dir / "ten.bin", 9, EFBIG, "the file is 10 bytes, over the limit of 9 bytes"},
    };
    for (const auto& c : cases) {
        auto refused = readFile(c.path, c.limit);
        ASSERT_FALSE(refused.ok()) << c.path;
        EXPECT_EQ(refused.error().code, c.code) << c.path;
        EXPECT_NE(refused.error().description.find(c.reason), std::string::npos)
            << refused.error().description;
        if (c.code == EINVAL) {
            EXPECT_FALSE(readFileStart(c.path, 4).ok()) << c.path;
        }
    }
    auto exact = readFile(dir / "ten.bin", 10);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact->size(), 10u);
    auto start = readFileStart(dir / "ten.bin", 4);
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(start->size(), 4u);
}

} // namespace
} // namespace duet

namespace duet {

TEST(RenameWithoutReplacing, MovesIntoAFreePlaceAndNeverOverAFile) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "new", std::string("new")));
    ASSERT_TRUE(writeFileAtomically(dir / "other", std::string("other")));
    ASSERT_TRUE(renameWithoutReplacing(dir / "new", dir / "placed"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));

    Status refused = renameWithoutReplacing(dir / "other", dir / "placed");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, EEXIST);
    auto kept = readFile(dir / "placed");
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "new");
    EXPECT_TRUE(std::filesystem::exists(dir / "other"));
}

// A copy arrives whole under its name; a source that cannot be copied leaves the old file
// as it was and no temporary file beside it.
TEST(CopyFileAtomically, CopiesWholeOrLeavesTheOldFile) {
    test::TempDir dir;
    std::string movie(3 << 20, '\0');
    for (size_t i = 0; i < movie.size(); ++i)
        movie[i] = char(i * 7 % 251);
    ASSERT_TRUE(writeFileAtomically(dir / "movie.mov", movie));
    ASSERT_TRUE(writeFileAtomically(dir / "out.mov", std::string("old")));
    ASSERT_TRUE(copyFileAtomically(dir / "movie.mov", dir / "out.mov"));
    auto copied = readFile(dir / "out.mov");
    ASSERT_TRUE(copied);
    EXPECT_TRUE(std::string(copied->begin(), copied->end()) == movie);

    ASSERT_TRUE(writeFileAtomically(dir / "out.mov", std::string("old")));
    for (auto source : {dir / "missing.mov", dir.path()}) {
        SCOPED_TRACE(source.string());
        Status refused = copyFileAtomically(source, dir / "out.mov");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().domain, "File");
        auto kept = readFile(dir / "out.mov");
        ASSERT_TRUE(kept);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), "old");
    }
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, 2);
}

TEST(FilesWorkRoot, MovesDocumentsAndTempButNotTheHome) {
    test::TempDir dir;
    std::filesystem::path home = Files::home();
    Files::setWorkRoot(dir / "run");
    EXPECT_EQ(Files::documents(), dir / "run" / "Documents");
    EXPECT_EQ(Files::temp(), dir / "run" / "tmp");
    EXPECT_EQ(Files::home(), home);
    // An empty path ends the override. The root is shared by the process, so leaving it set would
    // send later tests into this folder.
    Files::setWorkRoot({});
    EXPECT_EQ(Files::documents(), home / "Documents");
}

TEST(FilesTemp, TheTemporaryFolderIsTheOwnersAloneEvenWhenItWasMadeOpen) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "run" / "tmp");
    std::filesystem::permissions(dir / "run" / "tmp", std::filesystem::perms::all);
    Files::setWorkRoot(dir / "run");
    auto mode = std::filesystem::status(Files::temp()).permissions();
    Files::setWorkRoot({});
    EXPECT_EQ(mode, std::filesystem::perms::owner_all);
}

} // namespace duet

namespace duet {

TEST(RemoveFileIfPresent, RemovesAFileTakesNoneAsDoneAndGivesARefusalsCause) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "old.mp4", std::string("old")));
    EXPECT_TRUE(removeFileIfPresent(dir / "old.mp4"));
    EXPECT_FALSE(std::filesystem::exists(dir / "old.mp4"));
    EXPECT_TRUE(removeFileIfPresent(dir / "old.mp4")) << "nothing there is nothing to remove";
    std::filesystem::create_directories(dir / "empty");
    EXPECT_TRUE(removeFileIfPresent(dir / "empty"));

    std::filesystem::create_directories(dir / "full" / "inside");
    Status refused = removeFileIfPresent(dir / "full");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, "File");
    EXPECT_EQ(refused.error().description,
              "cannot remove " + (dir / "full").string() + ": " + std::strerror(ENOTEMPTY));
}

} // namespace duet
