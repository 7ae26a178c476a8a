// FFmpeg's log reaches the user only through our console, and only from warnings up.
#include "platform/base/ConsoleCapture.h"
#include "platform/media/FFmpegSupport.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace duet {
namespace {

TEST(FFmpegLogTest, WarningsBecomeConsoleWarningsOnceAndChatterIsDropped) {
    ffmpeg::routeLogs();
    ConsoleCapture console;
    av_log(nullptr, AV_LOG_INFO, "using cpu capabilities\n");
    av_log(nullptr, AV_LOG_WARNING, "a warning in ");
    av_log(nullptr, AV_LOG_WARNING, "two pieces\n");
    av_log(nullptr, AV_LOG_WARNING, "a warning in two pieces\n"); // the same again
    av_log(nullptr, AV_LOG_ERROR, "an error\n");
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"warning: FFmpeg: a warning in two pieces",
                                                         "warning: FFmpeg: an error"}));
}

} // namespace
} // namespace duet
