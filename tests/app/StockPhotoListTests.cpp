/*
 * Checks how the stock photo list becomes loaded pictures: which entries are kept, in what order,
 * and what a missing or malformed list gives. The fixture points the process-wide main bundle at a
 * temporary folder whose pictures differ in width, so a width tells which file a photo came from.
 * The last test does without the fixture and reads the list in the bundle's usual folder.
 */
#include "TempDir.h"
#include "app/StockPhotoList.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// A resource folder of its own with three small pictures and a list written by each test.
class StockPhotoListTest : public ::testing::Test {
protected:
    // The old resource folder must be saved before it is replaced, or TearDown() could not put it
    // back.
    void SetUp() override {
        saved_ = Bundle::main().resourceDirectory();
        Bundle::main().setResourceDirectory(dir_.path());
        for (int i = 0; i < 3; ++i) {
            // Widths are 2 + i, so stocktest_0 is 2 pixels wide, stocktest_1 is 3 and stocktest_2
            // is 4.
            Bitmap b(2 + i, 2);
            ASSERT_TRUE(writeImageFile(b, dir_ / ("stocktest_" + std::to_string(i) + ".png"),
                                       ImageFileType::PNG));
        }
        ASSERT_TRUE(
            writeFileAtomically(dir_ / "stocktest_broken.jpg", std::string("not a picture")));
    }
    // Runs before dir_ is destroyed, so the bundle is never left pointing at a deleted folder.
    void TearDown() override { Bundle::main().setResourceDirectory(saved_); }

    void writeList(const std::string& body) {
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" + body +
                          "</plist>\n";
        ASSERT_TRUE(writeFileAtomically(dir_ / "Photo.plist", xml));
    }

    static std::vector<int> widths(const std::vector<Photo>& photos) {
        std::vector<int> w;
        for (const auto& p : photos)
            w.push_back(p.image->pixelWidth());
        return w;
    }

    test::TempDir dir_;
    std::filesystem::path saved_;
};

TEST_F(StockPhotoListTest, KeepsFileOrderAndSkipsEntriesWithoutTheKey) {
    writeList("<array>"
              "<dict><key>Photo</key><string>stocktest_2</string></dict>"
              "<dict><key>Picture</key><string>stocktest_1</string></dict>"
              "<dict><key>Photo</key><string>stocktest_0</string></dict>"
              "</array>");
    // Widths 4 and 2 stand for stocktest_2 and then stocktest_0: list order, not name order. The
    // middle entry names a picture that exists, so it is dropped for its key alone.
    EXPECT_EQ(widths(StockPhotoList::load()), (std::vector<int>{4, 2}));
}

TEST_F(StockPhotoListTest, SkipsPicturesThatDoNotLoad) {
    // One name has no file and the other has a file that cannot be decoded. Neither may end the
    // loading, as the good entry comes last.
    writeList("<array>"
              "<dict><key>Photo</key><string>stocktest_missing</string></dict>"
              "<dict><key>Photo</key><string>stocktest_broken</string></dict>"
              "<dict><key>Photo</key><string>stocktest_1</string></dict>"
              "</array>");
    EXPECT_EQ(widths(StockPhotoList::load()), (std::vector<int>{3}));
}

TEST_F(StockPhotoListTest, MissingOrUnreadableListGivesNoPhotos) {
    // Has to come first, while the folder still has no list.
    EXPECT_TRUE(StockPhotoList::load().empty()) << "no Photo.plist at all";
    ASSERT_TRUE(writeFileAtomically(dir_ / "Photo.plist", std::string("<plist><array><dict>")));
    EXPECT_TRUE(StockPhotoList::load().empty()) << "a broken list";
    // Well-formed and naming a picture that loads, so only the type of the root can be the reason
    // for an empty result.
    writeList("<dict><key>Photo</key><string>stocktest_0</string></dict>");
    EXPECT_TRUE(StockPhotoList::load().empty()) << "a root that is not an array";
}

TEST(StockPhotoList, ShippedListNamesPicturesThatLoad) {
    auto photos = StockPhotoList::load();
    EXPECT_GE(photos.size(), 2u);
    for (const auto& p : photos)
        EXPECT_GT(p.image->size().width, 0);
}

} // namespace
} // namespace duet
