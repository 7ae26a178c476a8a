#include "ClipFactory.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MediaError.h"
#include "platform/media/StillVideoGenerator.h"

#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

class ImageGeneratorTest : public ::testing::Test {
protected:
    // A file that will not open is recorded as a failure and gives a null asset; the test itself
    // goes on.
    AssetPtr open(const std::string& name) {
        auto asset = Asset::open(dir_ / name);
        EXPECT_TRUE(asset);
        return asset ? *asset : nullptr;
    }
    test::TempDir dir_;
};

// Each frame k has grey level 20 + 20 k, so the picture tells which frame came back.
TEST_F(ImageGeneratorTest, ZeroToleranceGivesTheFrameShowingAtThatTime) {
    MovieSettings settings;
    settings.width = 32;
    settings.height = 32;
    // Ten frames of a tenth of a second make a movie of exactly one second, which the times asked
    // for below rely on.
    settings.frameDuration = MediaTime(1, 10);
    settings.hasAudio = false;
    auto writer = MovieWriter::create(dir_ / "steps.mp4", settings);
    ASSERT_TRUE(writer);
    for (int k = 0; k < 10; ++k) {
        test::ClipSpec recipe;
        recipe.width = recipe.height = 32;
        uint8_t grey = uint8_t(20 + 20 * k);
        recipe.colour = {grey, grey, grey};
        ASSERT_TRUE((*writer)->writeVideo(*yuvFromBitmap(test::clipPicture(recipe)), k));
    }
    ASSERT_TRUE((*writer)->finish());

    ImageGenerator generator(open("steps.mp4"));
    generator.requestedTimeToleranceBefore = generator.requestedTimeToleranceAfter =
        MediaTime::zero();
    for (int k : {0, 3, 7, 9}) {
        // For k = 3 this is 0.35 s, the middle of the frame showing from 0.3 to 0.4 s, with grey
        // 80. A neighbouring frame would be 20 levels away, five times the tolerance.
        auto image = generator.copyImage(MediaTime(k * 10 + 5, 100)); // mid-frame
        ASSERT_TRUE(image) << k;
        EXPECT_NEAR(test::meanChannel(*image, 0, 0, 0, 32, 32), 20 + 20 * k, 4) << k;
    }
    // Times outside the movie, 5 s and -0.1 s, give an error and are not pulled to the nearest
    // frame.
    EXPECT_FALSE(generator.copyImage(MediaTime(5, 1)));
    EXPECT_FALSE(generator.copyImage(MediaTime(-1, 10)));
}

TEST_F(ImageGeneratorTest, PreferredTransformStandsClipsUpright) {
    // Stored 64 x 32 with the marker top left; each transform says how to show it.
    struct Case {
        // The six numbers a, b, c, d, tx, ty move (x, y) to (a x + c y + tx, b x + d y + ty). In
        // the first case the marker point (8, 8) goes to (32 - 8, 8) = (24, 8). The last two
        // numbers bring the turned picture back to coordinates from zero up.
        AffineTransform transform;
        int width, height;
        int markerX, markerY; // a point inside the marker once upright
    } cases[] = {
        {{0, 1, -1, 0, 32, 0}, 32, 64, 24, 8},    // a quarter turn clockwise: marker top right
        {{0, -1, 1, 0, 0, 64}, 32, 64, 8, 56},    // anticlockwise: marker bottom left
        {{-1, 0, 0, -1, 64, 32}, 64, 32, 56, 24}, // half turn: marker bottom right
    };
    for (const auto& c : cases) {
        test::ClipSpec recipe;
        recipe.width = 64;
        recipe.height = 32;
        recipe.colour = {20, 20, 220};
        recipe.marker = std::array<uint8_t, 3>{230, 230, 30};
        recipe.preferredTransform = c.transform;
        ASSERT_TRUE(test::writeClip(dir_ / "turned.mp4", recipe));
        ImageGenerator generator(open("turned.mp4"));
        generator.appliesPreferredTrackTransform = true;
        auto image = generator.copyImage(MediaTime(1, 30));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        // Channel 0 is 230 in the marker and 20 around it, so it alone tells the two apart. The
        // point opposite through the centre must be background, which rules out a picture turned
        // half round.
        EXPECT_GT(image->row(c.markerY)[4 * c.markerX], 180) << c.transform.a << c.transform.b;
        EXPECT_LT(image->row(c.height - 1 - c.markerY)[4 * (c.width - 1 - c.markerX)], 60);
        std::filesystem::remove(dir_ / "turned.mp4");
    }
}

TEST_F(ImageGeneratorTest, ATransformThatBlowsTheFrameUpIsShownAsStored) {
    // The matrix comes from the file; scaled a thousand times, the upright frame would need
    // 3 gigapixels (found by fuzzing, as an allocation of 100 GB). A scale is not a turn:
    // the frame comes out as stored, and the console says why.
    test::ClipSpec recipe;
    recipe.preferredTransform = AffineTransform{1000, 0, 0, 1000, 0, 0};
    ASSERT_TRUE(test::writeClip(dir_ / "huge.mp4", recipe));
    ConsoleCapture console;
    ImageGenerator generator(open("huge.mp4"));
    generator.appliesPreferredTrackTransform = true;
    auto frame = generator.copyImage(MediaTime::zero());
    ASSERT_TRUE(frame) << frame.error().toString();
    EXPECT_EQ(frame->width(), recipe.width);
    EXPECT_EQ(frame->height(), recipe.height);
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("[1000 0 0 1000 0 0] is not a turn or a mirror"),
              std::string::npos)
        << console.lines()[0];
}

TEST_F(ImageGeneratorTest, StillPictureLastsForItsSound) {
    test::ClipSpec sound;
    sound.audio = true;
    sound.seconds = 2;
    ASSERT_TRUE(test::writeClip(dir_ / "sound.mp4", sound));
    test::ClipSpec picture;
    picture.width = 41; // odd sizes are rounded to even
    picture.height = 30;
    auto image = Image::make(test::clipPicture(picture));

    // The promise carries the whole result out of the callback, so the test can block on it and
    // then read either the path or the error.
    std::promise<Result<std::filesystem::path>> done;
    StillVideoGenerator::shared().generate({image}, {dir_ / "sound.mp4"}, 0, nullptr,
                                           [&](auto result) { done.set_value(result); });
    auto result = done.get_future().get();
    ASSERT_TRUE(result) << result.error().toString();
    auto movie = Asset::open(*result);
    ASSERT_TRUE(movie);
    EXPECT_NEAR((*movie)->duration().seconds(), 2.0, 0.05);
    // The odd 41 goes down to 40 here, while the export presets round odd sides up.
    EXPECT_EQ((*movie)->firstTrack(MediaType::Video)->naturalSize, (Size{40, 30}));
    EXPECT_TRUE((*movie)->firstTrack(MediaType::Audio).has_value());

    // Without sound the picture still shows for a second.
    ASSERT_TRUE(StillVideoGenerator::write({image}, {}, dir_ / "silent.mp4", nullptr));
    EXPECT_NEAR((*Asset::open(dir_ / "silent.mp4"))->duration().seconds(), 1.0, 0.05);

    // Without a picture nothing can be shown, so the call fails on its arguments before a file is
    // created.
    Status none = StillVideoGenerator::write({}, {}, dir_ / "none.mp4", nullptr);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, kMediaInvalidArgument);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "none.mp4"));
}

} // namespace
} // namespace duet
