#include "TempDir.h"
#include "UsedAtExit.h"
#include "platform/photos/LibraryIndex.h"

#include <gtest/gtest.h>

namespace duet::test {
namespace {

// The path is built from the identifier, so assets with different identifiers never share a path.
LibraryAsset makeAsset(std::string id, double date,
                       LibraryMediaType type = LibraryMediaType::Image) {
    LibraryAsset asset;
    asset.localIdentifier = id;
    asset.mediaType = type;
    asset.creationDate = date;
    asset.pixelWidth = 40;
    asset.pixelHeight = 30;
    asset.filePath = "/library/" + id + ".jpg";
    // Above 2 to the power 53, so a trip through a double would change the last digits and fail
    // the whole-asset comparison.
    asset.modificationTime = 1234567890123456789;
    asset.fileSize = 999;
    return asset;
}

std::vector<std::string> ids(const std::vector<LibraryAsset>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets)
        out.push_back(a.localIdentifier);
    return out;
}

class LibraryIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = LibraryIndex::open(dir / "index.sqlite");
        ASSERT_TRUE(opened.ok()) << opened.error().description;
        index = std::move(*opened);
    }
    // A failed ASSERT here leaves this helper but not the test that called it.
    void store(const std::vector<LibraryAsset>& assets) {
        ASSERT_TRUE(index->begin().ok());
        for (const auto& a : assets)
            ASSERT_TRUE(index->store(a).ok());
        ASSERT_TRUE(index->commit().ok());
    }

    // Declared before index and so destroyed after it: the index goes while its folder object is
    // still alive.
    TempDir dir;
    std::unique_ptr<LibraryIndex> index;
};

TEST_F(LibraryIndexTest, ListsEachTypeNewestFirstWithTiesByIdentifier) {
    // B goes in before A on the same date, so insertion order cannot pass for the tie rule. V is
    // the newest of all and would lead the images if types were mixed.
    store({makeAsset("B", 100), makeAsset("A", 100), makeAsset("C", 300), makeAsset("D", 50),
           makeAsset("V", 999, LibraryMediaType::Video)});
    auto images = index->assets(LibraryMediaType::Image);
    ASSERT_TRUE(images.ok());
    EXPECT_EQ(ids(*images), (std::vector<std::string>{"C", "A", "B", "D"}));
    auto videos = index->assets(LibraryMediaType::Video);
    ASSERT_TRUE(videos.ok());
    EXPECT_EQ(ids(*videos), std::vector<std::string>{"V"});
}

TEST_F(LibraryIndexTest, KeepsEveryFieldAndReplacesByIdentifier) {
    LibraryAsset asset = makeAsset("X", 12.5, LibraryMediaType::Video);
    asset.duration = 2.5;
    store({asset});
    auto found = index->asset("X");
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ(**found, asset);

    asset.pixelWidth = 99;
    // Storing X again must update its row: one entry with width 99, not two entries.
    store({asset});
    auto byPath = index->assetsByPath();
    ASSERT_TRUE(byPath.ok());
    ASSERT_EQ(byPath->size(), 1u);
    EXPECT_EQ(byPath->begin()->second.pixelWidth, 99);

    ASSERT_TRUE(index->remove("X").ok());
    EXPECT_FALSE(index->asset("X")->has_value());
}

TEST_F(LibraryIndexTest, IdentifiersAndPathsAreDataNeverSql) {
    // Pasted into a statement, the quote in this identifier would end the string early. The count
    // of two at the end shows that the table and both rows remain.
    LibraryAsset tricky = makeAsset("x'); DROP TABLE assets; --", 1);
    tricky.filePath = "/library/it's \"quoted\".jpg";
    store({tricky, makeAsset("plain", 2)});
    auto found = index->asset(tricky.localIdentifier);
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ((*found)->filePath, tricky.filePath);
    EXPECT_EQ(index->assets(LibraryMediaType::Image)->size(), 2u);
}

TEST_F(LibraryIndexTest, RolledBackWritesLeaveNothing) {
    store({makeAsset("kept", 1)});
    // One insertion and one removal share the transaction, so the rollback has to undo both kinds
    // of write.
    ASSERT_TRUE(index->begin().ok());
    ASSERT_TRUE(index->store(makeAsset("dropped", 2)).ok());
    ASSERT_TRUE(index->remove("kept").ok());
    index->rollback();
    EXPECT_EQ(ids(*index->assets(LibraryMediaType::Image)), std::vector<std::string>{"kept"});
}

// The library's queue may still be scanning when the person quits: the statements it runs stay
// whole through the exit handlers.
TEST_F(LibraryIndexTest, ItsStatementsOutliveTheExitHandlers) {
    EXPECT_EXIT(useAgainAtExit([this] {
                    store({makeAsset("A", 1)});
                    index->assets(LibraryMediaType::Image);
                    index->asset("A");
                    index->assetsByPath();
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryIndexTest, SurvivesReopeningAndRefusesAFolderAsItsFile) {
    store({makeAsset("A", 1)});
    // Destroys the open index first, so the asset found below must come from the file.
    index.reset();
    auto reopened = LibraryIndex::open(dir / "index.sqlite");
    ASSERT_TRUE(reopened.ok());
    EXPECT_TRUE((*reopened)->asset("A")->has_value());

    auto refused = LibraryIndex::open(dir.path());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().domain, "PhotoLibrary");
    EXPECT_EQ(refused.error().code, kPhotoLibraryDatabase);
}

} // namespace
} // namespace duet::test
