#include "CliRunner.h"
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/services/NotificationChannel.h"
#include "platform/services/NotificationListener.h"
#include "platform/services/UniqueFd.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// duet-cli notify against a listener in this process, at the socket of duet-cli's home.
struct NotifyCliTest : testing::Test {
    // Members are destroyed in reverse order, so the listener goes first, while the list its
    // callback fills, the folder with its socket and the queue still exist. Keep it declared last.
    test::ManualMainQueue queue;
    test::TempDir dir;
    std::vector<nlohmann::json> received;
    std::unique_ptr<NotificationListener> listener;

    void listen() {
        auto started = NotificationListener::start(
            dir / "home" / "run" / "notifications.sock",
            [this](nlohmann::json info) { received.push_back(std::move(info)); });
        // A failed assertion leaves only listen(), not the test that called it.
        ASSERT_TRUE(started.ok()) << started.error().toString();
        listener = std::move(*started);
    }
};

TEST_F(NotifyCliTest, SendsABadgeToTheRunningApp) {
    listen();
    auto run = test::runCli(dir.path(), "notify --badge 4");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "notification delivered\n");
    // The tool can be told "delivered" before the callback has run. The test waits up to five
    // seconds for the task to arrive and then runs it here, on its own thread; without runPending
    // the received list would stay empty.
    ASSERT_TRUE(queue->waitForTask(5s));
    queue->runPending();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (nlohmann::json{{"badge", 4}}));
}

TEST_F(NotifyCliTest, SendsRawJsonAndReportsARefusal) {
    listen();
    // The single quotes keep the JSON together as one argument, with its spaces and double quotes.
    auto good = test::runCli(dir.path(), "notify --json '{\"badge\": 2, \"title\": \"Hi\"}'");
    EXPECT_EQ(good.status, 0) << good.err;
    // JSON that breaks off after the colon is a failure (1), not a usage error (2).
    auto bad = test::runCli(dir.path(), "notify --json '{\"badge\": '");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("refused: malformed JSON"), std::string::npos) << bad.err;
}

TEST_F(NotifyCliTest, FailsClearlyWhenNoAppListens) {
    auto run = test::runCli(dir.path(), "notify --badge 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("No Duet app is listening for notifications"), std::string::npos)
        << run.err;
}

TEST_F(NotifyCliTest, IdleConnectionsToTheAppDoNotStopANotification) {
    listen();
    std::vector<UniqueFd> idle;
    auto address = NotificationChannel::address(dir / "home" / "run" / "notifications.sock");
    for (int i = 0; i < 8; ++i) {
        idle.emplace_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(idle.back().get(), reinterpret_cast<const sockaddr*>(&*address),
                            sizeof *address),
                  0);
    }
    auto run = test::runCli(dir.path(), "notify --badge 10");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "notification delivered\n");
}

TEST_F(NotifyCliTest, NeedsExactlyOneOfBadgeAndJson) {
    for (const char* args :
         {"notify", "notify --badge 1 --json {}", "notify --badge -1", "notify --badge 1.5"}) {
        auto run = test::runCli(dir.path(), args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find("duet-cli"), std::string::npos) << args << ": " << run.err;
    }
}

} // namespace
} // namespace duet

namespace duet {
namespace {

TEST(AppCliTest, StartsUpWithoutAWindowAndAnswersTheNotificationQuestion) {
    test::TempDir dir;
    auto run = test::runCli(dir.path(), "app --seconds 0");
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole output is compared, so the order counts too: the permission question is answered
    // before the app reports its socket. Zero seconds make it quit right after starting.
    EXPECT_EQ(run.outLines(),
              (std::vector<std::string>{
                  "Prompt NotificationAuthorization (\"Allow Duet to send you notifications?\"): "
                  "answered \"Don't Allow\"",
                  "listening at " + (dir / "home" / "run" / "notifications.sock").string()}));
    EXPECT_FALSE(std::filesystem::exists(dir / "home" / "run" / "notifications.sock"))
        << "the socket goes with the app";
}

} // namespace
} // namespace duet
