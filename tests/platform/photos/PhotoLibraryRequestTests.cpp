/*
 * Checks what a photo library hands back when asked for a picture, a video's poster or a video's
 * file. The tests write media into the fixture's folder, open and scan a library over it, fetch
 * the asset record and pass that record to a request. Synchronous requests go through requestSync
 * and can be checked at once; asynchronous ones answer on the library's queue, so the test drains
 * it before reading what the handler stored. Some tests change or delete the file after the scan,
 * so that the record in hand no longer matches the disk.
 */
#include "LibraryFixture.h"

#include <thread>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

class PhotoLibraryRequestTest : public LibraryTest {
protected:
    // Asks synchronously and returns what the handler received, null included, which is how the
    // tests see a failed request. The handler captures locals by reference, which works because it
    // runs before requestImage returns.
    ImagePtr requestSync(PhotoLibrary& library, const LibraryAsset& asset, PixelSize target,
                         ImageContentMode mode) {
        ImagePtr result;
        bool called = false;
        ImageRequestOptions options;
        options.synchronous = true;
        options.deliveryMode = ImageRequestOptions::DeliveryMode::HighQualityFormat;
        options.networkAccessAllowed = true;
        library.requestImage(asset, target, mode, options, [&](ImagePtr image) {
            called = true;
            result = std::move(image);
        });
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // that returns a picture cannot do.
        EXPECT_TRUE(called) << "a synchronous request answers before it returns";
        return result;
    }

    // Fetches the single asset of a type. With none found the count check fails and a default
    // asset comes back, so that fetched[0] is not read from an empty result.
    LibraryAsset only(PhotoLibrary& library, LibraryMediaType type) {
        auto fetched = library.fetchAssets(type);
        EXPECT_EQ(fetched.count(), 1u);
        return fetched.empty() ? LibraryAsset{} : fetched[0];
    }
};

// A picture size and content mode, with the pixel size expected for the 360 x 400 cell the test
// asks for.
struct GridCase {
    int width, height;
    ImageContentMode mode;
    int expectedWidth, expectedHeight;
};

class GridPictureTest : public PhotoLibraryRequestTest,
                        public ::testing::WithParamInterface<GridCase> {};

// Filling takes the larger of the two scales, fitting the smaller. For 1600 x 1200 they are
// 360/1600 = 0.225 and 400/1200 = 0.333: fill gives 533 x 400, overhanging the cell uncropped, and
// fit gives 360 x 270. The 90 x 60 picture fills at 400/60 = 6.67, giving 600 x 400.
TEST_P(GridPictureTest, FillCoversAndFitFits) {
    const GridCase& c = GetParam();
    writeJpeg(ownFolder() / "photo.jpg", c.width, c.height);
    auto library = openScanned();
    ImagePtr image =
        requestSync(*library, only(*library, LibraryMediaType::Image), {360, 400}, c.mode);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale(), 1.0);
    EXPECT_EQ(image->orientation(), ImageOrientation::Up);
    EXPECT_EQ(image->pixelWidth(), c.expectedWidth);
    EXPECT_EQ(image->pixelHeight(), c.expectedHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GridPictureTest,
    ::testing::Values(GridCase{1600, 1200, ImageContentMode::AspectFill, 533, 400},
                      GridCase{1200, 1600, ImageContentMode::AspectFill, 360, 480},
                      GridCase{1600, 1200, ImageContentMode::AspectFit, 360, 270},
                      GridCase{1200, 1600, ImageContentMode::AspectFit, 300, 400},
                      // Smaller than the cell: scaled up.
                      GridCase{90, 60, ImageContentMode::AspectFill, 600, 400}));

TEST_F(PhotoLibraryRequestTest, PicturesStandUpright) {
    // Stored 160 x 80 with the left half red; "Right" turns it a quarter clockwise, so the
    // red half ends up on top.
    writeJpeg(ownFolder() / "turned.jpg", 160, 80, std::nullopt, ImageOrientation::Right);
    auto library = openScanned();
    // Upright the picture is 80 x 160, so fitting it into 40 x 80 halves it exactly. Measured as
    // stored, 160 x 80, it would come out as 40 x 20.
    ImagePtr image = requestSync(*library, only(*library, LibraryMediaType::Image), {40, 80},
                                 ImageContentMode::AspectFit);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 40);
    ASSERT_EQ(image->pixelHeight(), 80);
    auto pixels = image->bitmap();
    // The colours meet at row 40; the samples stop at row 30 and start again at row 50 to keep
    // clear of any blending there.
    EXPECT_GT(meanChannel(*pixels, 0, 0, 0, 40, 30), 180);  // red on top
    EXPECT_GT(meanChannel(*pixels, 2, 0, 50, 40, 80), 180); // blue below
}

TEST_F(PhotoLibraryRequestTest, PngPicturesKeepTheirTransparency) {
    Bitmap picture = halvesPicture(40, 40);
    // Pixels are four bytes with alpha last, so 4 * 20 bytes clear the first 20 of the 40 columns,
    // alpha included.
    for (int y = 0; y < 40; ++y)
        std::fill(picture.row(y), picture.row(y) + 4 * 20, 0); // left half clear
    ASSERT_TRUE(writeImageFile(picture, ownFolder() / "clear.png", ImageFileType::PNG).ok());
    auto library = openScanned();
    ImagePtr image = requestSync(*library, only(*library, LibraryMediaType::Image), {20, 20},
                                 ImageContentMode::AspectFill);
    ASSERT_NE(image, nullptr);
    // At half size the edge lies at column 10. Columns 2 and 17 are well away from it, so scaling
    // should not mix the two halves there.
    EXPECT_EQ(image->bitmap()->row(10)[4 * 2 + 3], 0);
    EXPECT_EQ(image->bitmap()->row(10)[4 * 17 + 3], 255);
}

TEST_F(PhotoLibraryRequestTest, AsynchronousAnswersComeOnTheLibrarysQueue) {
    writeJpeg(ownFolder() / "photo.jpg", 64, 48);
    auto library = openScanned();
    bool called = false, onQueue = false;
    ImagePtr result;
    library->requestImage(only(*library, LibraryMediaType::Image), {32, 32},
                          ImageContentMode::AspectFill, {}, [&](ImagePtr image) {
                              called = true;
                              onQueue = library->queue().isCurrent();
                              result = image;
                          });
    // The handler writes to this test's locals from the queue, so they are read after drain has
    // returned.
    library->drain();
    EXPECT_TRUE(called);
    EXPECT_TRUE(onQueue);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->pixelHeight(), 32);
}

TEST_F(PhotoLibraryRequestTest, RepeatedRequestsComeFromTheCacheUntilTheFileChanges) {
    writeJpeg(ownFolder() / "photo.jpg", 64, 48);
    auto library = openScanned();
    LibraryAsset asset = only(*library, LibraryMediaType::Image);
    ImagePtr first = requestSync(*library, asset, {32, 32}, ImageContentMode::AspectFill);
    ImagePtr again = requestSync(*library, asset, {32, 32}, ImageContentMode::AspectFill);
    // Pointers are compared: the second answer is the same image object, not an equal copy made by
    // decoding again.
    EXPECT_EQ(first, again);
    EXPECT_NE(requestSync(*library, asset, {32, 32}, ImageContentMode::AspectFit), first);

    writeJpeg(ownFolder() / "photo.jpg", 48, 64);
    // A date well apart from the first write lets the rescan see a change whatever the clock's
    // resolution. The asset fetched afterwards carries the new modification time, which is part of
    // the cache key.
    setModificationTime(ownFolder() / "photo.jpg", utc(2030, 1, 1));
    ASSERT_TRUE(library->rescan().ok());
    LibraryAsset changed = only(*library, LibraryMediaType::Image);
    ImagePtr fresh = requestSync(*library, changed, {32, 32}, ImageContentMode::AspectFill);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->pixelWidth(), 32);
    // 48 x 64 fills 32 x 32 at 32/48, and 64 * 0.667 = 42.67 rounds to 43. The old picture would
    // have been 43 x 32.
    EXPECT_EQ(fresh->pixelHeight(), 43);
}

TEST_F(PhotoLibraryRequestTest, CachingAheadServesTheGridFromMemory) {
    for (int i = 0; i < 6; ++i)
        writeJpeg(ownFolder() / ("photo" + std::to_string(i) + ".jpg"), 120 + i, 90);
    auto library = openScanned();
    auto assets = library->fetchAssets(LibraryMediaType::Image).assets();
    library->cacheImages(assets, {60, 60}, ImageContentMode::AspectFill);
    // There is no drain in between, so the six thumbnails have to be in the cache by the time
    // cacheImages returns.
    EXPECT_EQ(library->thumbnailCache().count(), 6u);
    for (const auto& asset : assets) {
        ThumbnailCache::Key key{
            asset.localIdentifier, {60, 60}, ImageContentMode::AspectFill, asset.modificationTime};
        ImagePtr cached = library->thumbnailCache().find(key);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(requestSync(*library, asset, {60, 60}, ImageContentMode::AspectFill), cached);
    }
}

TEST_F(PhotoLibraryRequestTest, AMissingOrDamagedFileDeliversNothing) {
    writeJpeg(ownFolder() / "photo.jpg", 64, 48);
    auto library = openScanned();
    // The record is taken while the file is whole and nothing is rescanned, so the requests below
    // still go by it. No picture is asked for before the damage either, since a cached one would
    // hide it.
    LibraryAsset asset = only(*library, LibraryMediaType::Image);
    auto bytes = readFile(asset.filePath);
    ASSERT_TRUE(bytes.ok());
    bytes->resize(bytes->size() / 2);
    ASSERT_TRUE(writeFileAtomically(asset.filePath, *bytes).ok());
    EXPECT_EQ(requestSync(*library, asset, {32, 32}, ImageContentMode::AspectFill), nullptr);
    fs::remove(asset.filePath);
    EXPECT_EQ(requestSync(*library, asset, {16, 16}, ImageContentMode::AspectFill), nullptr);
}

TEST_F(PhotoLibraryRequestTest, ASideStoredClipShowsItsUprightPosterAndSize) {
    fs::create_directories(ownFolder());
    ClipRecipe side = clipShape(64, 48, quarterTurn(48));
    side.marker = std::array<uint8_t, 3>{20, 200, 20};
    ASSERT_TRUE(writeClip(ownFolder() / "side.mp4", side).ok());
    auto library = openScanned();
    LibraryAsset clip = only(*library, LibraryMediaType::Video);
    EXPECT_EQ(clip.pixelWidth, 48);
    EXPECT_EQ(clip.pixelHeight, 64);
    // The upright 48 x 64 fits 200 x 200 at 200/64 = 3.125, so the poster is enlarged to 150 x
    // 200.
    ImagePtr poster = requestSync(*library, clip, {200, 200}, ImageContentMode::AspectFit);
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->pixelWidth(), 150);
    EXPECT_EQ(poster->pixelHeight(), 200);
    // The marker sat top left as stored; a quarter turn clockwise puts it top right.
    auto pixels = poster->bitmap();
    // Channel 1 is green, the marker's strongest colour. The poster is 150 wide, so columns 90 to
    // 140 lie in its right half and 10 to 60 in its left.
    EXPECT_GT(meanChannel(*pixels, 1, 90, 10, 140, 80), 150);
    EXPECT_LT(meanChannel(*pixels, 1, 10, 10, 60, 80), 100);
}

TEST_F(PhotoLibraryRequestTest, AVideosFileArrivesOnTheLibrarysQueue) {
    fs::create_directories(ownFolder());
    ASSERT_TRUE(writeClip(ownFolder() / "clip.mp4", {}).ok());
    writeJpeg(ownFolder() / "photo.jpg", 20, 20);
    auto library = openScanned();
    LibraryAsset clip = only(*library, LibraryMediaType::Video);

    // The optional tells a handler that was not called from one that was called with an error.
    std::optional<Result<fs::path>> file;
    bool onQueue = false;
    library->requestVideoFile(clip, [&](Result<fs::path> result) {
        onQueue = library->queue().isCurrent();
        file = std::move(result);
    });
    library->drain();
    ASSERT_TRUE(file && file->ok());
    EXPECT_EQ(**file, ownFolder() / "clip.mp4");
    EXPECT_TRUE(onQueue);

    std::optional<Result<fs::path>> notVideo;
    library->requestVideoFile(only(*library, LibraryMediaType::Image),
                              [&](Result<fs::path> result) { notVideo = std::move(result); });
    // The clip is deleted after the scan, so the record still names it; the request has to look at
    // the disk to find it gone.
    fs::remove(ownFolder() / "clip.mp4");
    std::optional<Result<fs::path>> gone;
    library->requestVideoFile(clip, [&](Result<fs::path> result) { gone = std::move(result); });
    library->drain();
    ASSERT_TRUE(notVideo && gone);
    EXPECT_FALSE(notVideo->ok());
    ASSERT_FALSE(gone->ok());
    EXPECT_EQ(gone->error().code, kPhotoLibraryNoSuchAsset);
}

} // namespace
} // namespace duet::test
