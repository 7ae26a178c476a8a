/*
 * Checks where console lines go: into the innermost living ConsoleCapture if there is one,
 * otherwise to standard output. Captures nest as scopes, and a single capture also collects what
 * several threads write. Warnings take the same route with a prefix added.
 */
#include "platform/base/Console.h"
#include "platform/base/ConsoleCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace duet {
namespace {

TEST(ConsoleTest, CaptureCollectsLinesInOrderWhileItLives) {
    std::vector<std::string> outer, inner;
    {
        ConsoleCapture outerCapture;
        console().line("first");
        {
            ConsoleCapture innerCapture;
            console().line("nested");
            inner = innerCapture.lines();
        }
        console().line(std::string_view("second, after the nested capture"));
        outer = outerCapture.lines();
    }
    EXPECT_EQ(outer, (std::vector<std::string>{"first", "second, after the nested capture"}));
    EXPECT_EQ(inner, std::vector<std::string>{"nested"});
}

TEST(ConsoleTest, LinesFromManyThreadsArriveWhole) {
    constexpr int threads = 4, perThread = 200;
    ConsoleCapture capture;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                console().line("writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    // The threads must have finished before the lines are counted, and a std::thread destroyed
    // while joinable ends the program.
    for (auto& w : writers)
        w.join();

    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), size_t(threads * perThread));
    // Writers may interleave in any order, but each one's own lines must keep theirs: next[t] is
    // the line number expected next from writer t.
    std::vector<int> next(threads, 0);
    for (const auto& line : lines) {
        // Index 7 is the character after "writer ". Reading one digit works for up to ten threads.
        int t = line[7] - '0';
        ASSERT_EQ(line, "writer " + std::to_string(t) + " line " + std::to_string(next[t]));
        ++next[t];
    }
}

TEST(ConsoleTest, WithoutCaptureLinesGoToStandardOutput) {
    testing::internal::CaptureStdout();
    console().line("Saved to /tmp/blend.jpg");
    console().line("");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saved to /tmp/blend.jpg\n\n");
}

} // namespace
} // namespace duet

namespace duet {

TEST(ConsoleWarningTest, WarningsAreMarkedAndCapturedInOrderWithLines) {
    ConsoleCapture capture;
    console().line("saved");
    console().warning("the picture has damaged data");
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"saved", "warning: the picture has damaged data"}));
}

} // namespace duet
