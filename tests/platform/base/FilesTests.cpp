#include "TempDir.h"
#include "platform/base/Files.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(ReadFile, ReadsBytesAndRefusesWhatIsNoFile) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "a.bin", std::string("abc")).ok());
    auto bytes = readFile(dir / "a.bin");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->size(), 3u);
    for (auto path : {dir.path(), dir / "missing.bin"}) {
        auto refused = readFile(path);
        ASSERT_FALSE(refused.ok()) << path;
        EXPECT_EQ(refused.error().domain, "File");
    }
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

TEST(FilesWorkRoot, MovesDocumentsAndTempButNotTheHome) {
    test::TempDir dir;
    std::filesystem::path home = Files::home();
    Files::setWorkRoot(dir / "run");
    EXPECT_EQ(Files::documents(), dir / "run" / "Documents");
    EXPECT_EQ(Files::temp(), dir / "run" / "tmp");
    EXPECT_EQ(Files::home(), home);
    Files::setWorkRoot({});
    EXPECT_EQ(Files::documents(), home / "Documents");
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
