// FFmpeg is opened on first use; a first use while the program's statics are still being
// made (a fixture built at namespace scope) must find the library as well.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <libavutil/avutil.h>
}

namespace duet {
namespace {

const std::string videoNameAtStart = av_get_media_type_string(AVMEDIA_TYPE_VIDEO);

TEST(FFmpegAtStartTest, ACallMadeWhileStaticsAreBuiltReachesTheLibrary) {
    EXPECT_EQ(videoNameAtStart, "video");
}

} // namespace
} // namespace duet
