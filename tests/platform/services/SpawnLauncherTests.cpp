/*
 * Runs real programs through SpawnLauncher. output hands back what a program printed, launch
 * reports the exit status later through the main queue, and hasProgram looks up bare names on the
 * path.
 */
#include "ManualMainQueue.h"
#include "platform/services/SpawnLauncher.h"

#include <chrono>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// Real programs every system has, run through the real launcher.
TEST(SpawnLauncherTest, RunsProgramsWithTheirOwnArgumentsAndNoShell) {
    SpawnLauncher launcher;
    // printf repeats its format for each further argument, so every "|" marks where one ended.
    // Three arguments give "a b|$(id)|;ls|", whereas a shell would have run the last two.
    auto printed = launcher.output({"printf", "%s|", "a b", "$(id)", ";ls"});
    ASSERT_TRUE(printed.ok()) << printed.error().toString();
    EXPECT_EQ(*printed, "a b|$(id)|;ls|");
    // For output a non-zero exit is an error. launch differs: there, status 3 is a successful
    // result, and an error means the program did not start.
    auto failed = launcher.output({"false"});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().domain, "Process");
    EXPECT_FALSE(launcher.output({"duet-no-such-program"}).ok());
    EXPECT_FALSE(launcher.output({}).ok());
}

TEST(SpawnLauncherTest, ALaunchReportsItsExitStatusOnTheMainQueue) {
    test::ManualMainQueue queue;
    SpawnLauncher launcher;
    std::vector<Result<int>> results;
    launcher.launch({"sh", "-c", "exit 3"}, [&](Result<int> r) { results.push_back(r); });
    launcher.launch({"duet-no-such-program"}, [&](Result<int> r) { results.push_back(r); });
    while (results.size() < 2 && queue->waitForTask(10s))
        queue->runPending();
    ASSERT_EQ(results.size(), 2u);
    // Which arrives first depends on how fast the shell ends.
    if (results[0].ok()) std::swap(results[0], results[1]);
    ASSERT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].error().domain, "Process");
    ASSERT_TRUE(results[1].ok());
    EXPECT_EQ(*results[1], 3);
}

TEST(SpawnLauncherTest, FindsProgramsOnThePathOnly) {
    SpawnLauncher launcher;
    EXPECT_TRUE(launcher.hasProgram("sh"));
    EXPECT_FALSE(launcher.hasProgram("duet-no-such-program"));
    EXPECT_FALSE(launcher.hasProgram("/bin/sh")) << "a path is not a program name";
    EXPECT_FALSE(launcher.hasProgram(""));
}

} // namespace
} // namespace duet
