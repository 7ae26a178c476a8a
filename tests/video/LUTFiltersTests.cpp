// Look exports end to end: real clips made here, real exports, frames read back.
#include "PatternClip.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "video/LUTFilters.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

// One callback fills `output` and the other `message`, so whichever is set tells how the export
// ended. Both raise `calls`, which lets a test check that just one of them came.
struct Outcome {
    std::optional<std::filesystem::path> output;
    std::optional<std::string> message;
    int calls = 0;
};

class LUTFiltersTest : public ::testing::Test {
protected:
    // The running number keeps a second clip in the same test from overwriting the first. The
    // small default size and length keep the exports short.
    std::filesystem::path clip(double seconds = 0.2, int width = 64, int height = 48) {
        auto path = dir_ / ("clip" + std::to_string(clips_++) + ".mp4");
        test::PatternSpec recipe;
        recipe.seconds = seconds, recipe.width = width, recipe.height = height;
        EXPECT_TRUE(test::writePatternClip(path, recipe));
        return path;
    }

    // Waits for the one callback; the callbacks may come on the export's thread.
    static Outcome run(LUTFilters& filters, const std::string& name,
                       const std::filesystem::path& clip, const std::string& type = "LUT",
                       bool cancel = false) {
        // Both callbacks copy this pointer, so the result they write to stays alive as long as
        // they do. `done` is captured by reference instead and relies on this function waiting
        // below.
        auto outcome = std::make_shared<Outcome>();
        std::promise<void> done;
        filters.applyFilterToVideo(
            name, clip, type,
            [&, outcome](const std::filesystem::path& output) {
                // The result is written before set_value(), which is what makes it visible to the
                // waiting thread. In the other order the test could read it too early.
                outcome->output = output, ++outcome->calls;
                done.set_value();
            },
            [&, outcome](const std::optional<std::string>& message) {
                // A failure without a text still gets a message here, so tests can take a set
                // `message` as the sign of failure.
                outcome->message = message.value_or("(no text)"), ++outcome->calls;
                done.set_value();
            });
        // Cancelling comes after the start call has returned and before the wait, so the one
        // callback still has to arrive or the test would hang.
        if (cancel) filters.cancel();
        done.get_future().wait();
        return *outcome;
    }

    test::TempHome home_;
    test::TempDir dir_;
    int clips_ = 0;
};

TEST_F(LUTFiltersTest, ExportAppliesTheLookToEveryFrame) {
    auto source = clip(0.5);
    LUTFilters filters;
    Outcome out = run(filters, "Invert.jpg", source);
    // The streamed text is evaluated only when the assertion fails, so the optional is
    // dereferenced only when it holds a message.
    ASSERT_FALSE(out.message) << *out.message;
    EXPECT_EQ(out.output, Files::documents() / "EffectVideo" / "EffectVideo.m4v");
    EXPECT_TRUE(filters.lutFilter);
    EXPECT_EQ(filters.filter, filters.lutFilter);
    // A time of 0.4 in a clip of 0.5 seconds picks a late frame, which shows that the look did not
    // stop after the first ones.
    Bitmap original = test::frameOf(source, 0.4, true);
    Bitmap filtered = test::frameOf(*out.output, 0.4, true);
    ASSERT_EQ(filtered.width(), 64);
    // Turns the source into its own expected result: 200 becomes 55, and the fourth byte, alpha,
    // is left alone. The comparison allows a mean of 6 levels because video coding is lossy.
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < 4 * original.width(); ++x)
            if (x % 4 != 3) original.row(y)[x] = uint8_t(255 - original.row(y)[x]);
    EXPECT_LT(test::meanDifference(original, 0, 0, filtered), 6);
}

TEST_F(LUTFiltersTest, SecondExportReplacesTheFirst) {
    auto source = clip();
    LUTFilters first, second;
    ASSERT_FALSE(run(first, "Invert.jpg", source).message);
    // The second look leaves colours as they are, so an inverted movie left over from the first
    // export would fail the comparison at the end.
    Outcome out = run(second, "Original.jpg", source);
    ASSERT_FALSE(out.message) << *out.message;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(LUTFilters::outputFolder()))
        files.push_back(entry.path());
    // Comparing the whole list also catches leftover temporary files, and it stops the test before
    // files[0] is read from an empty list.
    ASSERT_EQ(files, std::vector<std::filesystem::path>{LUTFilters::outputPath()});
    Bitmap original = test::frameOf(source, 0.1, true);
    EXPECT_LT(test::meanDifference(original, 0, 0, test::frameOf(files[0], 0.1, true)), 6);
}

TEST_F(LUTFiltersTest, BuiltInFilterByName) {
    LUTFilters filters;
    Outcome out = run(filters, "CIPhotoEffectMono", clip(), "CI");
    ASSERT_FALSE(out.message) << *out.message;
    EXPECT_FALSE(filters.lutFilter);
    Bitmap frame = test::frameOf(*out.output, 0.1, true);
    ASSERT_FALSE(frame.isEmpty());
    const uint8_t* p = frame.row(8) + 4 * 8;
    // A grey pixel has equal channels, so the first and third bytes may differ only by what the
    // coding loses.
    EXPECT_NEAR(p[0], p[2], 6);
}

TEST_F(LUTFiltersTest, RefusalsGoThroughTheFailureCallbackOnce) {
    struct Case {
        std::string name, type;
        bool validClip;
        const char* mentions;
    };
    // The cases are an unknown look, an unknown built-in filter and a known look with a missing
    // clip. The last has no text to look for: find("") gives 0, so any message passes.
    for (const Case& c : std::vector<Case>{{"NoSuchLook.jpg", "LUT", true, "NoSuchLook"},
                                           {"CINoSuchFilter", "CI", true, "CINoSuchFilter"},
                                           {"Cairo.jpg", "LUT", false, ""}}) {
        LUTFilters filters;
        auto source = c.validClip ? clip() : dir_ / "missing.mp4";
        Outcome out = run(filters, c.name, source, c.type);
        EXPECT_EQ(out.calls, 1);
        ASSERT_TRUE(out.message) << c.name;
        EXPECT_NE(out.message->find(c.mentions), std::string::npos) << *out.message;
        EXPECT_FALSE(std::filesystem::exists(LUTFilters::outputPath()));
    }
}

TEST_F(LUTFiltersTest, CancelledExportCallsTheFailureCallback) {
    // A longer and larger clip than the default gives the export more work, so that it is unlikely
    // to finish before the cancel reaches it.
    auto source = clip(4, 320, 240);
    LUTFilters filters;
    Outcome out = run(filters, "Film.jpg", source, "LUT", true);
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.message);
    EXPECT_FALSE(out.output);
    EXPECT_FALSE(std::filesystem::exists(LUTFilters::outputPath()));
}

TEST_F(LUTFiltersTest, OldOutputThatCannotBeDeletedStopsTheExport) {
    // A folder full of files where the movie goes cannot be removed as a file.
    std::filesystem::create_directories(LUTFilters::outputPath());
    std::ofstream(LUTFilters::outputPath() / "keep") << "x";
    // The capture starts before the export so that the one expected line falls within it.
    ConsoleCapture console;
    LUTFilters filters;
    Outcome out = run(filters, "Cairo.jpg", clip());
    ASSERT_TRUE(out.message);
    std::vector<std::string> lines = console.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // rfind with a start of 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(line.rfind("Unable to delete file: ", 0), 0u) << line;
    EXPECT_NE(line.find(" : deleteFile(_:)."), std::string::npos) << line;
    // The file inside must survive: the old output may be removed as a file but never emptied as a
    // folder.
    EXPECT_TRUE(std::filesystem::exists(LUTFilters::outputPath() / "keep"));
}

TEST_F(LUTFiltersTest, DeleteFileRemovesOnlyWhatIsThere) {
    // A missing file counts as success, so a first export with nothing to replace can go ahead.
    EXPECT_TRUE(LUTFilters::deleteFile(dir_ / "absent.m4v"));
    // The temporary stream closes at the end of the statement, so the file is complete and no
    // longer open when it is deleted.
    std::ofstream(dir_ / "present.m4v") << "x";
    EXPECT_TRUE(LUTFilters::deleteFile(dir_ / "present.m4v"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "present.m4v"));
}

TEST_F(LUTFiltersTest, UnmakeableFolderIsReported) {
    // A plain file already has the folder's name, so the folder cannot be created and the export
    // has to report it.
    std::ofstream(LUTFilters::outputFolder()) << "a file where the folder goes";
    LUTFilters filters;
    Outcome out = run(filters, "Cairo.jpg", clip());
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.message);
}

} // namespace
} // namespace duet
