// The sample photo library the build leaves among the resources, read the way the photo
// library reads it.
#include "TempDir.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/media/Asset.h"
#include "platform/photos/ExifBlock.h"
#include "platform/photos/MediaFileReader.h"
#include "resources/generator/SampleLibrary.h"

#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

namespace fs = std::filesystem;

// Both tests join this folder with names from SampleLibrary::files(), so a listed file that the
// build did not place here fails at its read or copy.
fs::path sampleFolder() {
    return Bundle::main().resourceDirectory() / SampleLibrary::kFolder;
}

TEST(SampleLibraryTest, PhotosOfEveryShapeInAFixedNewestFirstOrder) {
    std::vector<double> dates;
    int landscape = 0, portrait = 0, square = 0, panorama = 0, turned = 0;
    for (const auto& file : SampleLibrary::files()) {
        // The list holds photos and clips together; the .mp4 entries are left to the next test.
        if (fs::path(file.fileName).extension() != ".jpg") continue;
        fs::path path = sampleFolder() / file.fileName;
        auto bytes = readFile(path);
        ASSERT_TRUE(bytes.ok()) << file.fileName;
        ExifFields exif = ExifBlock::readFromJpeg(*bytes);
        ASSERT_TRUE(exif.dateTimeOriginal) << file.fileName;
        // Dates are kept in the order files() lists them, which the order checks after the loop
        // depend on.
        dates.push_back(*exif.dateTimeOriginal);
        turned += exif.orientation != ImageOrientation::Up;
        auto asset = MediaFileReader::read(path, true);
        ASSERT_TRUE(asset.ok()) << file.fileName;
        int w = asset->pixelWidth, h = asset->pixelHeight;
        EXPECT_LE(std::max(w, h), 1200) << file.fileName;
        // A photo falls into exactly one of the four shape counters: 1200 by 600 reaches w >= 2 *
        // h and is a panorama, 1200 by 800 is a landscape, 800 by 1200 a portrait, and equal sides
        // a square.
        panorama += w >= 2 * h;
        landscape += w > h && w < 2 * h;
        portrait += h > w;
        square += w == h;
    }
    EXPECT_GE(dates.size(), 8u);
    // Sorted when read backwards means newest first, but equal neighbours would still pass. The
    // adjacent_find check rules those out, so together the two demand strictly falling dates.
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
    EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end()) << "no ties";
    EXPECT_GE(landscape, 1);
    EXPECT_GE(portrait, 1);
    EXPECT_GE(square, 1);
    EXPECT_GE(panorama, 1);
    EXPECT_GE(turned, 1);
}

TEST(SampleLibraryTest, ThreeShortClipsOneStoredOnItsSide) {
    int clips = 0, onSide = 0;
    std::vector<double> dates;
    test::TempDir copies;
    for (const auto& file : SampleLibrary::files()) {
        if (fs::path(file.fileName).extension() != ".mp4") continue;
        ++clips;
        // A copy has a new file time: the date it keeps comes from the container.
        fs::copy_file(sampleFolder() / file.fileName, copies / file.fileName);
        auto copied = MediaFileReader::read(copies / file.fileName);
        ASSERT_TRUE(copied.ok()) << file.fileName;
        dates.push_back(copied->creationDate);
        auto asset = MediaFileReader::read(sampleFolder() / file.fileName, true);
        ASSERT_TRUE(asset.ok()) << file.fileName;
        EXPECT_EQ(asset->mediaType, LibraryMediaType::Video);
        EXPECT_NEAR(asset->duration, 2.0, 0.1) << file.fileName;
        auto movie = Asset::open(sampleFolder() / file.fileName);
        ASSERT_TRUE(movie.ok());
        auto track = (*movie)->firstTrack(MediaType::Video);
        ASSERT_TRUE(track);
        // A non-identity transform marks the clip stored on its side. Its stored frames are wider
        // than tall while the asset reports a size taller than wide, so the reader must have
        // applied the transform to the dimensions.
        if (!track->preferredTransform.isIdentity()) {
            ++onSide;
            EXPECT_GT(track->naturalSize.width, track->naturalSize.height);
            EXPECT_GT(asset->pixelHeight, asset->pixelWidth); // shown standing up
        }
    }
    EXPECT_EQ(clips, 3);
    EXPECT_EQ(onSide, 1);
    // These dates come from the copies. With the newest first, testing the front date below bounds
    // the other two as well.
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend()));
    // A recording date of the sample set, not the time of the copy.
    EXPECT_LT(dates.front(), *ExifBlock::parseDate("2025:01:01 00:00:00"));
}

} // namespace
} // namespace duet::resgen
