#include "LibraryFixture.h"
#include "SmallDisk.h"

#include <atomic>
#include <set>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

// What a completion reported. The called flag separates a change that failed from one whose
// completion never ran, as both leave success false.
struct ChangeOutcome {
    bool called = false;
    bool success = false;
    std::optional<Error> error;
    bool onQueue = false;
};

class PhotoLibraryChangeTest : public LibraryTest {
protected:
    // The completion and the block hold references to locals here and in the test. Draining before
    // the return makes sure that both have finished with them.
    ChangeOutcome change(PhotoLibrary& library, std::function<void(ChangeRequest&)> block) {
        ChangeOutcome outcome;
        library.performChanges(std::move(block), [&](bool success, std::optional<Error> error) {
            outcome = {true, success, error, library.queue().isCurrent()};
        });
        library.drain();
        return outcome;
    }

    // Every entry of the own folder, hidden ones included, except the index.
    std::set<std::string> ownFiles() const {
        std::set<std::string> names;
        // With a start position of 0, rfind matches at the beginning of the name alone, so
        // companions such as Library.sqlite-wal are skipped too. A leftover temporary file would
        // still be listed and fail the comparison.
        for (const auto& entry : fs::directory_iterator(ownFolder()))
            if (entry.path().filename().string().rfind("Library.sqlite", 0) != 0)
                names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(PhotoLibraryChangeTest, TwoAddedPhotosGiveTwoAssetsAndTwoFilesNamedByTheLibrary) {
    writeJpeg(outside() / "Holiday Photo.JPG", 60, 40, utc(2021, 8, 1));
    auto library = openScanned();
    AssetPlaceholder first, second;
    ChangeOutcome outcome = change(*library, [&](ChangeRequest& request) {
        first = request.createAssetFromImageFile(outside() / "Holiday Photo.JPG");
        second = request.createAssetFromImageFile(outside() / "Holiday Photo.JPG");
    });
    ASSERT_TRUE(outcome.called);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(outcome.onQueue);
    EXPECT_NE(first.localIdentifier, second.localIdentifier);

    // Both saved in the same second: the second one is numbered.
    EXPECT_EQ(ownFiles(), (std::set<std::string>{savedName(".jpg"), savedName(".jpg", 2)}));
    EXPECT_TRUE(fs::exists(outside() / "Holiday Photo.JPG")); // copied, not moved
    for (const auto& [placeholder, name] :
         {std::pair{first, savedName(".jpg")}, std::pair{second, savedName(".jpg", 2)}}) {
        auto asset = library->asset(placeholder.localIdentifier);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->filePath, ownFolder() / name);
        EXPECT_EQ(asset->creationDate, utc(2021, 8, 1));
        EXPECT_EQ(asset->pixelWidth, 60);
    }
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 2u);
    // A rescan finds the same two files and keeps their identifiers.
    auto summary = library->rescan();
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->unchanged, 2);
    EXPECT_FALSE(summary->changedAnything());
}

TEST_F(PhotoLibraryChangeTest, ACopyKeepsTheDateOfAFileWithoutExif) {
    writeJpeg(outside() / "scan.jpeg", 30, 20);
    setModificationTime(outside() / "scan.jpeg", utc(2015, 4, 4));
    auto library = openScanned();
    AssetPlaceholder added;
    ASSERT_TRUE(change(*library, [&](ChangeRequest& request) {
                    added = request.createAssetFromImageFile(outside() / "scan.jpeg");
                }).success);
    auto asset = library->asset(added.localIdentifier);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->creationDate, utc(2015, 4, 4));
    EXPECT_EQ(asset->filePath.filename(), savedName(".jpeg"));
}

TEST_F(PhotoLibraryChangeTest, PicturesAreStoredAsJpegOrAsPngWhenTransparent) {
    auto library = openScanned();
    Bitmap clear = halvesPicture(30, 20);
    // A single clear pixel is enough to make the picture count as transparent.
    clear.row(0)[3] = 0;
    // The colour goes to zero along with the alpha, so the pixel is valid in premultiplied form as
    // well.
    clear.row(0)[0] = clear.row(0)[1] = clear.row(0)[2] = 0;
    AssetPlaceholder opaque, transparent;
    // Taken before the change, as a lower bound for the date the library gives the new JPEG.
    double before =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    ChangeOutcome outcome = change(*library, [&](ChangeRequest& request) {
        opaque = request.createAsset(Image::make(halvesPicture(30, 20)));
        // Moves the bitmap out of the test's local, so this relies on the block running once.
        transparent = request.createAsset(Image::make(std::move(clear)));
    });
    ASSERT_TRUE(outcome.success);
    auto jpeg = library->asset(opaque.localIdentifier);
    auto png = library->asset(transparent.localIdentifier);
    ASSERT_TRUE(jpeg && png);
    EXPECT_EQ(jpeg->filePath.extension(), ".jpg");
    EXPECT_EQ(png->filePath.extension(), ".png");
    // The JPEG carries its date in Exif, so it does not hang on the file's time.
    auto bytes = readFile(jpeg->filePath);
    ASSERT_TRUE(bytes.ok());
    auto exif = ExifBlock::readFromJpeg(*bytes);
    ASSERT_TRUE(exif.dateTimeOriginal);
    // Exif dates hold whole seconds, so the bound is rounded down. If before is 1000.7 and the
    // picture is dated within that second, Exif says 1000, which is less than 1000.7 but not less
    // than 1000.
    EXPECT_GE(*exif.dateTimeOriginal, std::floor(before));
    EXPECT_EQ(jpeg->creationDate, *exif.dateTimeOriginal);
    auto decoded = decodeImageFile(png->filePath);
    ASSERT_TRUE(decoded.ok());
    // Reads back the alpha of the pixel cleared above, to show that the transparency reached the
    // file.
    EXPECT_EQ(decoded->bitmap.row(0)[3], 0);
}

TEST_F(PhotoLibraryChangeTest, VideosAndTiffFilesAreCopiedIn) {
    fs::create_directories(outside());
    ASSERT_TRUE(writeClip(outside() / "clip.MOV", {}).ok());
    auto tiff = encodeTIFF(halvesPicture(24, 16));
    ASSERT_TRUE(tiff.ok());
    ASSERT_TRUE(writeFileAtomically(outside() / "export.tiff", *tiff).ok());
    auto library = openScanned();
    AssetPlaceholder video, picture;
    ASSERT_TRUE(change(*library, [&](ChangeRequest& request) {
                    video = request.createAssetFromVideoFile(outside() / "clip.MOV");
                    picture = request.createAssetFromImageFile(outside() / "export.tiff");
                }).success);
    auto clip = library->asset(video.localIdentifier);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->mediaType, LibraryMediaType::Video);
    EXPECT_EQ(clip->filePath.filename(), savedName(".mov"));
    auto still = library->asset(picture.localIdentifier);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->filePath.filename(), savedName(".tiff"));
    EXPECT_EQ(still->pixelWidth, 24);
}

// A request that must fail and the error code it must give. The folder comes in as an argument
// because the cases are built before a fixture, and with it a temporary home, exists.
struct RefusedCase {
    const char* name;
    std::function<void(const fs::path& outside, ChangeRequest&)> ask;
    int code;
};

class RefusedChangeTest : public PhotoLibraryChangeTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChangeTest, LeavesNothingBehind) {
    writeJpeg(outside() / "good.jpg", 20, 20);
    writeText(outside() / "fake.jpg", "not a picture at all");
    writeText(outside() / "notes.txt", "text");
    writeJpeg(outside() / "photo.psd", 20, 20);
    writeJpeg(outside() / "photo-named-like-a-movie.mp4", 20, 20);
    auto library = openScanned();
    bool observed = false;
    library->registerChangeObserver([&] { observed = true; });

    ChangeOutcome outcome = change(*library, [&](ChangeRequest& request) {
        request.createAssetFromImageFile(outside() / "good.jpg");
        GetParam().ask(outside(), request);
    });
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "PhotoLibrary");
    EXPECT_EQ(outcome.error->code, GetParam().code) << outcome.error->description;
    EXPECT_TRUE(ownFiles().empty());
    EXPECT_TRUE(library->fetchAssets(LibraryMediaType::Image).empty());
    library->drain();
    EXPECT_FALSE(observed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedChangeTest,
    ::testing::Values(RefusedCase{"corrupt",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromImageFile(o / "fake.jpg");
                                  },
                                  kPhotoLibraryUnreadableFile},
                      RefusedCase{"missing",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromImageFile(o / "nowhere.jpg");
                                  },
                                  kPhotoLibraryUnreadableFile},
                      RefusedCase{"text",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromImageFile(o / "notes.txt");
                                  },
                                  kPhotoLibraryUnsupportedType},
                      RefusedCase{"psd",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromImageFile(o / "photo.psd");
                                  },
                                  kPhotoLibraryUnsupportedType},
                      RefusedCase{"picture as video",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromVideoFile(o / "good.jpg");
                                  },
                                  kPhotoLibraryUnsupportedType},
                      RefusedCase{"movie name, picture inside",
                                  [](const fs::path& o, ChangeRequest& r) {
                                      r.createAssetFromVideoFile(o /
                                                                 "photo-named-like-a-movie.mp4");
                                  },
                                  kPhotoLibraryUnreadableFile}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(PhotoLibraryChangeTest, AFullOrReadOnlyFolderGivesTheRealCauseForMoviesAndPictures) {
    fs::create_directories(outside());
    ASSERT_TRUE(writeClip(outside() / "clip.mp4", {}).ok());
    for (const DiskFault& fault : kDiskFaults) {
        for (bool movie : {true, false}) {
            SCOPED_TRACE(std::string(fault.name) + (movie ? ", movie" : ", picture"));
            auto library = openScanned();
            SmallDisk disk(ownFolder());
            if (!disk.mounted()) GTEST_SKIP() << disk.whyNotMounted();
            disk.apply(fault);
            ChangeOutcome outcome = change(*library, [&](ChangeRequest& request) {
                if (movie)
                    request.createAssetFromVideoFile(outside() / "clip.mp4");
                else
                    request.createAsset(Image::make(halvesPicture(400, 300)));
            });
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, kPhotoLibraryCannotWrite);
            EXPECT_NE(outcome.error->description.find(fault.cause), std::string::npos)
                << outcome.error->description;
            EXPECT_EQ(outcome.error->description.find("Success"), std::string::npos)
                << outcome.error->description;
        }
    }
}

TEST_F(PhotoLibraryChangeTest, WithoutAccessNothingIsCreatedOrCopied) {
    writeJpeg(outside() / "good.jpg", 20, 20);
    ASSERT_TRUE(defaults.set("PhotoLibraryAccess", "denied").ok());
    // Opening and scanning succeed even when access is denied, so the refusal under test comes
    // from the change itself.
    auto library = openScanned();
    bool blockRan = false;
    ChangeOutcome outcome = change(*library, [&](ChangeRequest& request) {
        blockRan = true;
        request.createAssetFromImageFile(outside() / "good.jpg");
    });
    ASSERT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "PhotoLibrary");
    EXPECT_EQ(outcome.error->code, kPhotoLibraryNotAuthorized);
    // The refusal comes before the block, so the caller's code never gets to make a request or
    // receive a placeholder.
    EXPECT_FALSE(blockRan);
    EXPECT_TRUE(ownFiles().empty());
}

TEST_F(PhotoLibraryChangeTest, ObserversHearOfChangesAndOfRescansThatChangedSomething) {
    writeJpeg(outside() / "good.jpg", 20, 20);
    auto library = openScanned();
    std::vector<std::string> heard;
    // The returned number is kept because it is what unregisters this observer further down.
    int first = library->registerChangeObserver([&] {
        EXPECT_TRUE(library->queue().isCurrent());
        heard.push_back("first");
    });
    library->registerChangeObserver([&] { heard.push_back("second"); });

    ASSERT_TRUE(change(*library, [&](ChangeRequest& r) {
                    r.createAssetFromImageFile(outside() / "good.jpg");
                }).success);
    library->drain();
    // Exact equality checks two things: each observer heard the change once, and they were called
    // in the order they registered.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));

    heard.clear();
    // Neither a scan that finds the same files nor a successful change without requests may wake
    // the observers.
    ASSERT_TRUE(library->rescan().ok());                          // nothing new
    ASSERT_TRUE(change(*library, [](ChangeRequest&) {}).success); // an empty change
    library->drain();
    EXPECT_TRUE(heard.empty());

    library->unregisterChangeObserver(first);
    // The file lands in a scanned folder without the library's help, so the rescan is what
    // discovers it and notifies the one observer left.
    writeJpeg(extraFolder() / "dropped-in.jpg", 20, 20);
    ASSERT_TRUE(library->rescan().ok());
    library->drain();
    EXPECT_EQ(heard, std::vector<std::string>{"second"});
}

TEST_F(PhotoLibraryChangeTest, SavedMoviesGoToTheirOwnFolderBesideTheVideosAndAreListed) {
    ASSERT_TRUE(writeClip(outside() / "merged.mp4", {}).ok());
    auto tiff = encodeTIFF(halvesPicture(24, 16));
    ASSERT_TRUE(tiff.ok());
    ASSERT_TRUE(writeFileAtomically(outside() / "export.tiff", *tiff).ok());
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = ownFolder();
    configuration.ownVideoFolder = home.path() / "Videos" / "Duet";
    configuration.defaults = &defaults;
    configuration.clock = [this] { return savedAt; };
    auto library = PhotoLibrary::open(configuration);
    ASSERT_TRUE(library);
    authorize(**library);
    AssetPlaceholder movie, picture;
    ASSERT_TRUE(change(**library, [&](ChangeRequest& request) {
                    movie = request.createAssetFromVideoFile(outside() / "merged.mp4");
                    picture = request.createAssetFromImageFile(outside() / "export.tiff");
                }).success);
    EXPECT_EQ((*library)->asset(movie.localIdentifier)->filePath,
              home.path() / "Videos" / "Duet" / savedName(".mp4"));
    EXPECT_EQ((*library)->asset(picture.localIdentifier)->filePath.parent_path(), ownFolder());

    // Opened again, the library finds the movie in its folder by scanning.
    library = Result<std::unique_ptr<PhotoLibrary>>(std::unique_ptr<PhotoLibrary>());
    auto reopened = PhotoLibrary::open(configuration);
    ASSERT_TRUE(reopened);
    authorize(**reopened);
    ASSERT_TRUE((*reopened)->rescan());
    auto videos = (*reopened)->fetchAssets(LibraryMediaType::Video);
    ASSERT_EQ(videos.count(), 1u);
    EXPECT_EQ(videos[0].filePath.filename(), savedName(".mp4"));
}

} // namespace
} // namespace duet::test
