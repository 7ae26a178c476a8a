// The looks: the walk from picture to cube, the generated look pictures, thumbnails and the
// per-frame step.
#include "ManualMainQueue.h"
#include "PatternClip.h"
#include "TempDir.h"
#include "platform/base/MainQueue.h"
#include "platform/imaging/FilterKeys.h"
#include "video/FrameFilterStep.h"
#include "video/LUTsHelper.h"
#include "video/LutNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace duet {
namespace {

// The tests below also write 63 and 64 out as numbers, so changing the dimension means changing
// them too.
constexpr int d = LUTsHelper::kCubeDimension;

// The identity table as the looks lay it out: tile (r, c) holds blue 8r + c, column x red
// x and row y green y, levels scaled to 0..255.
Bitmap identityTable(int tilesAcross = 8, int tilesDown = 8) {
    Bitmap b(tilesAcross * d, tilesDown * d);
    // Spreads the levels 0 to 63 over a byte: 1 becomes 4, 31 becomes 125 and 63 becomes 255.
    auto level = [](int v) { return uint8_t(std::lround(v * 255.0 / 63.0)); };
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            // The factor stays 8 even when more tiles lie across, so a 9 by 9 table repeats some
            // blues. In it, tile row 1, column 0 holds blue 8 although it is the tenth tile. The
            // remainder wraps values past 63.
            p[0] = level(x % d), p[1] = level(y % d), p[2] = level(((y / d) * 8 + x / d) % d);
            p[3] = 255;
        }
    return b;
}

// Red runs fastest, then green, then blue, with four floats to a cell. Cell 1, 2, 3 therefore
// starts at 4 * (3 * 4096 + 2 * 64 + 1) = 49668.
const float* cell(const std::vector<float>& cube, int x, int y, int z) {
    return cube.data() + 4 * (size_t(z) * d * d + size_t(y) * d + size_t(x));
}

// Looks only at the fourth float of each cell. The pictures counted here are opaque, so a written
// cell has a nonzero alpha and an unreached one stays 0.
size_t reachedCells(const std::vector<float>& cube) {
    size_t n = 0;
    for (size_t i = 3; i < cube.size(); i += 4)
        n += cube[i] != 0;
    return n;
}

TEST(LUTsHelperTest, IdentityTableGivesTheCubeOfLevels) {
    auto cube = LUTsHelper::cubeData(identityTable(), d);
    ASSERT_EQ(cube->size(), size_t(d) * d * d * 4);
    // The blues are picked to cross tile rows as well as columns: 9 is row 1, column 1 and 37 is
    // row 4, column 5. The tolerance is half a byte level, the most that rounding to a byte can
    // lose.
    for (int z : {0, 1, 9, 37, 63})
        for (int y : {0, 5, 63})
            for (int x : {0, 31, 62, 63}) {
                const float* c = cell(*cube, x, y, z);
                EXPECT_NEAR(c[0], x / 63.0, 0.5 / 255) << x << "," << y << "," << z;
                EXPECT_NEAR(c[1], y / 63.0, 0.5 / 255);
                EXPECT_NEAR(c[2], z / 63.0, 0.5 / 255);
                EXPECT_EQ(c[3], 1.0f);
            }
}

// Short sides leave whole blues unreached; a picture of more tiles than blues stops at the
// cube's last cell instead of writing past it.
TEST(LUTsHelperTest, WalkReachesOnlyWhatThePictureCovers) {
    struct Case {
        int width, height;
        size_t reached;
    };
    // Only whole tiles of 64 count. 130 x 200 gives 2 * 3 tiles, 500 x 500 gives 7 * 7, and a
    // width of 40 gives none. 576 x 576 has 81 tiles but is held to 64, and 1024 x 64 is a single
    // row of 16.
    for (Case c : std::vector<Case>{{130, 200, 2 * 3 * 64 * 64},
                                    {500, 500, 7 * 7 * 64 * 64},
                                    {40, 600, 0},
                                    {576, 576, 64 * 64 * 64},
                                    {1024, 64, 16 * 64 * 64}}) {
        Bitmap picture(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            std::fill(picture.row(y), picture.row(y) + 4 * c.width, uint8_t(255));
        auto cube = LUTsHelper::cubeData(picture, d);
        ASSERT_EQ(cube->size(), size_t(d) * d * d * 4);
        EXPECT_EQ(reachedCells(*cube), c.reached) << c.width << "x" << c.height;
    }
}

TEST(LUTsHelperTest, OversizeTableKeepsTheFirstSixtyFourBlues) {
    auto cube = LUTsHelper::cubeData(identityTable(9, 9), d);
    // Nine tiles across: blue z is tile row z / 9, column z % 9, whose content says
    // blue (z / 9) * 8 + z % 9.
    for (int z : {0, 8, 9, 40, 63}) {
        const float* c = cell(*cube, 20, 30, z);
        EXPECT_NEAR(c[0], 20 / 63.0, 0.5 / 255);
        // For z = 40 the tile is row 4, column 4, whose content says 36; for z = 63 it is row 7,
        // column 0, which says 56.
        EXPECT_NEAR(c[2], (((z / 9) * 8 + z % 9) % d) / 63.0, 0.5 / 255) << z;
    }
}

TEST(LUTsHelperTest, CatalogueHasTheTwentyThreeLooksAsPictures) {
    ASSERT_EQ(lutNames().size(), 23u);
    EXPECT_EQ(lutNames()[0], "Original.jpg");
    EXPECT_EQ(lutNames()[10], "Invert.jpg");
    EXPECT_EQ(lutNames()[22], "Splash.jpg");
    for (const auto& name : lutNames()) {
        ImagePtr picture = Image::named(name);
        ASSERT_TRUE(picture) << name;
        // Eight tiles of 64 make 512, so a picture of this size fills the whole cube.
        EXPECT_EQ(picture->pixelWidth(), 512) << name;
        EXPECT_EQ(picture->pixelHeight(), 512) << name;
    }
}

// Gives null when the picture is missing, so callers must check before reading. The bitmap is
// converted to RGBA first, so that the cube's channels come in the order the tests read them.
std::shared_ptr<const std::vector<float>> lookCube(const std::string& name) {
    ImagePtr picture = Image::named(name);
    return picture ? LUTsHelper::cubeData(picture->bitmap()->toRGBA(), d) : nullptr;
}

TEST(LUTsHelperTest, OriginalIsTheIdentityAndInvertAndMonoDoWhatTheySay) {
    auto original = lookCube("Original.jpg"), invert = lookCube("Invert.jpg");
    auto mono = lookCube("Mono.jpg"), bw = lookCube("B&w.jpg");
    ASSERT_TRUE(original && invert && mono && bw);
    // Keeps the largest error over the whole cube, so there is one assertion at the end and not
    // one for each of the 262144 cells. Times 255 it reads as byte levels, and 2 are allowed.
    double worst = 0;
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                const float* c = cell(*original, x, y, z);
                worst = std::max({worst, std::abs(c[0] - x / 63.0), std::abs(c[1] - y / 63.0),
                                  std::abs(c[2] - z / 63.0)});
            }
    EXPECT_LE(worst * 255, 2.0);
    const float* inverted = cell(*invert, 10, 40, 60);
    EXPECT_NEAR(inverted[0], 1 - 10 / 63.0, 2.0 / 255);
    EXPECT_NEAR(inverted[1], 1 - 40 / 63.0, 2.0 / 255);
    EXPECT_NEAR(inverted[2], 1 - 60 / 63.0, 2.0 / 255);
    for (const auto& grey : {mono, bw}) {
        // The input is strongly coloured, 60, 20, 5, so equal channels in the result must come
        // from the look.
        const float* c = cell(*grey, 60, 20, 5);
        EXPECT_NEAR(c[0], c[1], 3.0 / 255);
        EXPECT_NEAR(c[1], c[2], 3.0 / 255);
    }
}

TEST(LUTsHelperTest, EveryLookIsItsOwn) {
    std::vector<std::shared_ptr<const std::vector<float>>> cubes;
    for (const auto& name : lutNames())
        cubes.push_back(lookCube(name));
    for (size_t i = 0; i < cubes.size(); ++i)
        for (size_t j = i + 1; j < cubes.size(); ++j) {
            double sum = 0;
            // Reads one cell in 97, about 2700 of them, to keep the comparison of all pairs quick.
            // 97 shares no factor with 64, so the samples do not stay in the same red columns. A
            // pair must differ by more than 4 byte levels on average.
            for (size_t k = 0; k < cubes[i]->size(); k += 4 * 97)
                for (size_t ch = 0; ch < 3; ++ch)
                    sum += std::abs((*cubes[i])[k + ch] - (*cubes[j])[k + ch]);
            EXPECT_GT(sum / (3.0 * double(cubes[i]->size() / (4 * 97))) * 255, 4.0)
                << lutNames()[i] << " vs " << lutNames()[j];
        }
}

TEST(LUTsHelperTest, MissingPictureGivesNoFilter) {
    EXPECT_FALSE(LUTsHelper::colorCubeFilter("NoSuchLook.jpg", d, ColorSpace::SRGB));
    EXPECT_TRUE(LUTsHelper::colorCubeFilter("Cairo.jpg", d, ColorSpace::SRGB));
    EXPECT_FALSE(LUTsHelper::lutPreviewComposition("NoSuchLook.jpg", "/nonexistent.mp4"));
}

TEST(LUTsHelperTest, SamplePhotoFollowsTheIndex) {
    // The cases are the two ends of each run: 0 to 6, 7 to 13 and 14 to 22. The last run is longer
    // than seven, so plain division by 7 would not be enough at 21 and 22.
    const std::pair<int, const char*> cases[] = {{0, "fmodel1"},  {6, "fmodel1"},  {7, "fmodel2"},
                                                 {13, "fmodel2"}, {14, "fmodel3"}, {22, "fmodel3"}};
    for (auto [index, name] : cases)
        EXPECT_EQ(LUTsHelper::samplePhotoName(index), name) << index;
}

TEST(LUTsHelperTest, ThumbnailArrivesOnTheMainQueueWithTheLookApplied) {
    test::ManualMainQueue main;
    ImagePtr thumbnail;
    // Index 10 is the Invert look, and it falls in the run that uses "fmodel2". That is why the
    // result is compared with that photo's complement below.
    LUTsHelper::lutThumbnail(10, [&](ImagePtr picture) {
        EXPECT_TRUE(onMainThread());
        thumbnail = picture;
    });
    // Queued tasks run only when this loop runs them. If none arrives within 30 seconds the loop
    // ends and the assertion below fails, so a lost callback does not hang the test.
    while (!thumbnail && main->waitForTask(std::chrono::seconds(30)))
        main->runPending();
    ASSERT_TRUE(thumbnail);
    auto photo = Image::named("fmodel2")->uprightBitmap();
    auto shown = thumbnail->bitmap();
    ASSERT_EQ(shown->width(), photo->width());
    ASSERT_EQ(shown->height(), photo->height());
    for (auto [x, y] : {std::pair{10, 10}, {300, 400}, {590, 790}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(shown->row(y)[4 * x + k], 255 - photo->row(y)[4 * x + k], 4);
    // The last index is 22, so 23 and -1 are the nearest values outside the range on either side.
    EXPECT_FALSE(LUTsHelper::makeThumbnail(23));
    EXPECT_FALSE(LUTsHelper::makeThumbnail(-1));
}

TEST(LUTsHelperTest, FrameStepKeepsTheFrameShapeAndMapsItsColours) {
    // Neither side is a multiple of 64, so a step that confused the frame's size with the cube's
    // would show.
    Bitmap frame = test::patternPicture(70, 38);
    std::shared_ptr<const ImageFilter> identity =
        LUTsHelper::colorCubeFilter("Original.jpg", d, ColorSpace::SRGB);
    std::shared_ptr<const ImageFilter> invert =
        LUTsHelper::colorCubeFilter("Invert.jpg", d, ColorSpace::SRGB);
    Bitmap same = makeFrameFilterHandler(identity)(frame, MediaTime::zero());
    Bitmap inverted = makeFrameFilterHandler(invert)(frame, MediaTime::zero());
    ASSERT_EQ(same.width(), 70);
    ASSERT_EQ(same.height(), 38);
    ASSERT_EQ(inverted.width(), 70);
    // The last pixel of a 70 x 38 frame is 69, 37, so both far corners are covered as well as a
    // point inside.
    for (auto [x, y] : {std::pair{0, 0}, {69, 37}, {35, 20}})
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(same.row(y)[4 * x + k], frame.row(y)[4 * x + k], 2);
            EXPECT_NEAR(inverted.row(y)[4 * x + k], 255 - frame.row(y)[4 * x + k], 3);
        }
}

// A filter that reads neighbours sees the edge repeated, so a flat frame stays flat right
// up to its border instead of fading into a dark rim.
TEST(LUTsHelperTest, FrameStepClampsFiltersThatReadNeighbours) {
    Bitmap flat(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* p = flat.row(y) + 4 * x;
            p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
        }
    auto blur = ImageFilter::named("CIGaussianBlur");
    ASSERT_TRUE(blur);
    auto blurred = filterFrame(*blur, flat);
    ASSERT_TRUE(blurred);
    ASSERT_EQ(blurred->width(), 40);
    ASSERT_EQ(blurred->height(), 30);
    // The two corners are where the blur reaches beyond the picture, and the middle serves as a
    // comparison.
    for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {20, 15}}) {
        const uint8_t* p = blurred->row(y) + 4 * x;
        EXPECT_NEAR(p[0], 200, 2);
        // Mixing in transparent pixels from outside would lower the alpha as well as the colour,
        // so it is checked too.
        EXPECT_NEAR(p[3], 255, 1);
    }
}

TEST(LUTsHelperTest, PreviewCompositionFiltersEveryFrameOfTheClip) {
    test::TempDir dir;
    test::PatternSpec recipe;
    // A quarter turn that sends x, y to 48 - y, x. The shift of 48 brings the turned picture back
    // to positive coordinates, and it then measures 48 x 64, as the render size below expects.
    recipe.preferredTransform = AffineTransform{0, 1, -1, 0, 48, 0};
    ASSERT_TRUE(test::writePatternClip(dir / "clip.mp4", recipe));
    auto preview = LUTsHelper::lutPreviewComposition("Invert.jpg", dir / "clip.mp4");
    ASSERT_TRUE(preview) << preview.error().toString();
    EXPECT_EQ(preview->asset->path(), dir / "clip.mp4");
    EXPECT_EQ(preview->videoComposition.renderSize, Size(48, 64));
    ASSERT_TRUE(preview->videoComposition.filter);
    Bitmap frame = test::patternPicture(48, 64);
    // The filter is called directly on a frame that is already turned, so the look is checked
    // without decoding or exporting the clip.
    Bitmap shown = preview->videoComposition.filter(frame, MediaTime::zero());
    ASSERT_EQ(shown.width(), 48);
    EXPECT_NEAR(shown.row(30)[4 * 20], 255 - frame.row(30)[4 * 20], 3);
}

} // namespace
} // namespace duet
