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

// Over its budget, the store lets its oldest pictures go first.
TEST_F(ThumbnailStoreTest, TrimmingRemovesTheOldestPicturesFirst) {
    ThumbnailStore store(thumbnails());
    const ImagePtr picture = Image::make(halvesPicture(64, 48));
    std::vector<fs::path> files;
    for (int i = 0; i < 3; ++i) {
        ThumbnailCache::Key key{
            "asset-" + std::to_string(i), {64, 48}, ImageContentMode::AspectFill, 1};
        store.insert(key, *picture);
        files.push_back(store.fileFor(key));
        ASSERT_TRUE(fs::exists(files.back()));
        setModificationTime(files.back(), utc(2024, 1, 1 + i));
    }
    const auto each = fs::file_size(files[0]);
    store.trim(2 * each + each / 2);
    EXPECT_FALSE(fs::exists(files[0])) << "the oldest";
    EXPECT_TRUE(fs::exists(files[1]));
    EXPECT_TRUE(fs::exists(files[2]));
    store.trim(0);
    EXPECT_TRUE(fs::is_empty(thumbnails()));
}

} // namespace
} // namespace duet::test
