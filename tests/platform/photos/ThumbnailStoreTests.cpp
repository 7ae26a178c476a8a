// Thumbnails kept on disk for the next launch.
#include "LibraryFixture.h"

namespace duet::test {
namespace {

namespace fs = std::filesystem;

class ThumbnailStoreTest : public LibraryTest {
protected:
    fs::path thumbnails() const { return home.path() / "Thumbnails"; }
    std::unique_ptr<PhotoLibrary> openWithStore() {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = ownFolder();
        configuration.extraFolders = {extraFolder()};
        configuration.defaults = &defaults;
        configuration.thumbnailFolder = thumbnails();
        auto library = std::move(PhotoLibrary::open(configuration).value());
        authorize(*library);
        return library;
    }
};

// The next library object (the next launch) finds the grid's picture on disk and does not
// read the photo again; a photo changed since, or a picture too large to keep, is made anew.
TEST_F(ThumbnailStoreTest, TheNextLaunchFindsSmallPicturesWithoutReadingThePhoto) {
    writeJpeg(extraFolder() / "photo.jpg", 800, 600);
    LibraryAsset asset;
    ImagePtr first;
    {
        auto library = openWithStore();
        ASSERT_TRUE(library->rescan().ok());
        asset = library->fetchAssets(LibraryMediaType::Image).at(0);
        first = library->imageNow(asset, {120, 90}, ImageContentMode::AspectFill).value();
        ASSERT_TRUE(library->imageNow(asset, {720, 540}, ImageContentMode::AspectFill));
    }
    ASSERT_EQ(std::distance(fs::directory_iterator(thumbnails()), fs::directory_iterator()), 1)
        << "the small picture only";

    // The photo's bytes are gone: only the kept picture can answer.
    writeText(extraFolder() / "photo.jpg", "no longer a picture");
    auto library = openWithStore();
    auto kept = library->imageNow(asset, {120, 90}, ImageContentMode::AspectFill);
    ASSERT_TRUE(kept) << kept.error().description;
    EXPECT_EQ((*kept)->pixelWidth(), first->pixelWidth());
    EXPECT_EQ((*kept)->pixelHeight(), first->pixelHeight());
    // A JPEG of it: the red left half and the blue right half stay where they were.
    for (int x : {10, 110}) {
        const uint8_t* was = first->bitmap()->row(45) + 4 * x;
        const uint8_t* now = (*kept)->bitmap()->row(45) + 4 * x;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(now[c], was[c], 16) << x;
    }

    LibraryAsset changed = asset;
    changed.modificationTime += 1;
    EXPECT_FALSE(library->imageNow(changed, {120, 90}, ImageContentMode::AspectFill))
        << "a changed file never finds its old picture";
    EXPECT_FALSE(library->imageNow(asset, {720, 540}, ImageContentMode::AspectFill))
        << "a large picture was not kept";
}

} // namespace
} // namespace duet::test
