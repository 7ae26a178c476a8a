// What duet-cli says when it fails: on standard error, one line naming the real cause once.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(MessagesCliTest, FailuresNameTheirRealCauseOnceOnStandardError) {
    test::TempDir dir;
    // One pixel is a valid picture for the decoder yet too small for a PDF page or a movie, so a
    // single file sets off several failures.
    Bitmap dot(1, 1);
    // Four bytes are the whole row, one opaque white pixel.
    std::fill_n(dot.row(0), 4, uint8_t(255));
    ASSERT_TRUE(writeImageFile(dot, dir / "dot.png", ImageFileType::PNG));
    struct Case {
        const char* args;
        // A fragment of the message, not the full text. It must occur exactly once, so for
        // nothing.png the message may give the file name only once.
        const char* cause;
    } cases[] = {
        {"export dot.png --format pdf -o dot.pdf", "outside the 3 to 14400 points"},
        {"export dot.png --format pdf-print -o dot.pdf", "outside the 3 to 14400 points"},
        {"video still dot.png -o dot.mp4", "1 x 1 pixels is too small for a movie"},
        {"filter dot.png --name CISepiaTone -o missing/dot.png",
         "cannot write missing/dot.png: No such file or directory"},
        {"filter nothing.png --name CISepiaTone -o dot.png", "nothing.png"},
    };
    for (const auto& c : cases) {
        auto run = test::runCli(dir.path(), c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        // A script reading standard output must not get an error text as a result.
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args << ": " << run.err;
        size_t at = run.err.find(c.cause);
        ASSERT_NE(at, std::string::npos) << c.args << ": " << run.err;
        // The second search starts one character after the first hit, so it finds a repeat even
        // where a wrapped error carries its cause along.
        EXPECT_EQ(run.err.find(c.cause, at + 1), std::string::npos) << "said twice: " << run.err;
        // These are general phrases that would tell the user nothing about the cause, or stand in
        // front of it.
        EXPECT_EQ(run.err.find("fail:"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("produced nothing"), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace duet
