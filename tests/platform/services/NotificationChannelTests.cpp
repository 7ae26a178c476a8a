/*
 * Sends JSON messages over a Unix socket in a temporary folder, from the real sender to the real
 * listener. The sender gets its verdict back from the listener, so a refusal and its reason are
 * known when the send call returns, while an accepted object waits as a main queue task until the
 * test drains the queue. The remaining tests cover who may own the socket path: a live listener
 * keeps it, an abandoned socket gives way, and an ordinary file is not touched.
 */
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/services/NotificationChannel.h"
#include "platform/services/NotificationListener.h"
#include "platform/services/NotificationSender.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

struct ChannelTest : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    // Nothing here creates the `run` folder, so starting a listener has to. Tests that put
    // something at the path beforehand create the folder themselves.
    std::filesystem::path socket = dir / "run" / "notifications.sock";
    std::vector<nlohmann::json> received;

    // The callback writes into this fixture, so the listener must not outlive it. The caller has
    // to hold on to the returned pointer, because destroying the listener closes the channel. A
    // failed start is recorded as a test failure and gives null.
    std::unique_ptr<NotificationListener> listen() {
        auto listener = NotificationListener::start(
            socket, [this](nlohmann::json info) { received.push_back(std::move(info)); });
        EXPECT_TRUE(listener.ok()) << listener.error().toString();
        return listener ? std::move(*listener) : nullptr;
    }
};

TEST_F(ChannelTest, AUserInfoArrivesOnTheMainQueue) {
    auto listener = listen();
    Status sent = NotificationSender::send(socket, {{"badge", 5}, {"title", "Hi"}});
    ASSERT_TRUE(sent.ok()) << sent.error().toString();
    EXPECT_TRUE(received.empty()) << "nothing is delivered off the main queue";
    // Draining an empty queue would deliver nothing, so the test first waits, for at most five
    // seconds, until the listener has posted its task.
    ASSERT_TRUE(queue->waitForTask(5s));
    queue->runPending();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (nlohmann::json{{"badge", 5}, {"title", "Hi"}}));
}

TEST_F(ChannelTest, TheSocketIsTheUsersAlone) {
    auto listener = listen();
    struct stat socketInfo {
    }, folderInfo{};
    ASSERT_EQ(::stat(socket.c_str(), &socketInfo), 0);
    ASSERT_EQ(::stat(socket.parent_path().c_str(), &folderInfo), 0);
    // The mask drops the file type bits. 0600 leaves reading and writing the socket to its owner,
    // and 0700 keeps other users from reaching anything inside the folder.
    EXPECT_EQ(socketInfo.st_mode & 0777, 0600u);
    EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(socket)) << "a stopped listener removes its socket";
}

struct BadMessage {
    const char* name;
    std::string text;
    const char* reason; // the start of the console line's reason
    // Lets a test report show the short name in place of the message, which is over 65,000
    // characters long in one case.
    friend void PrintTo(const BadMessage& m, std::ostream* os) { *os << m.name; }
};

class BadMessageTest : public ChannelTest, public testing::WithParamInterface<BadMessage> {};

TEST_P(BadMessageTest, IsDroppedWithOneConsoleLineAndTheSenderIsTold) {
    auto listener = listen();
    // Capturing starts once the listener is up, so the count of one line below covers the bad
    // message alone.
    ConsoleCapture console;
    Status sent = NotificationSender::sendText(socket, GetParam().text);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().code, NotificationChannel::kRefused);
    EXPECT_NE(sent.error().description.find(GetParam().reason), std::string::npos)
        << sent.error().description;
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(
        console.lines()[0].rfind(std::string("Notification dropped: ") + GetParam().reason, 0), 0u)
        << console.lines()[0];
    EXPECT_EQ(queue->pendingCount(), 0u);
    // The channel still works afterwards.
    ASSERT_TRUE(NotificationSender::send(socket, {{"badge", 1}}).ok());
}

// Empty text counts as malformed JSON, not as a wrong type. The TooLong text is valid JSON, so
// only its size can get it refused: eight characters before the padding and two after it put it
// ten bytes over the limit.
INSTANTIATE_TEST_SUITE_P(
    Messages, BadMessageTest,
    testing::Values(BadMessage{"Malformed", "{\"badge\": 5", "malformed JSON"},
                    BadMessage{"Empty", "", "malformed JSON"},
                    BadMessage{"NotAnObject", "[5]", "not a JSON object"},
                    BadMessage{"TooLong",
                               "{\"pad\":\"" +
                                   std::string(NotificationChannel::kMessageLimit, 'x') + "\"}",
                               "larger than 65536 bytes"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ChannelTest, AMessageOfExactlyTheLimitIsTaken) {
    auto listener = listen();
    std::string text = "{\"pad\":\"\"}";
    // Index 8 lies between the two quotes of the value, so the padding lands inside the string and
    // the JSON stays valid. The frame takes ten bytes, and the padding fills the rest up to the
    // limit.
    text.insert(8, NotificationChannel::kMessageLimit - text.size(), 'x');
    ASSERT_EQ(text.size(), NotificationChannel::kMessageLimit);
    EXPECT_TRUE(NotificationSender::sendText(socket, text).ok());
}

TEST_F(ChannelTest, NobodyListeningIsAClearError) {
    Status sent = NotificationSender::send(socket, {{"badge", 1}});
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error().code, NotificationChannel::kNoListener);
    EXPECT_NE(sent.error().description.find("No Duet app is listening"), std::string::npos);
}

// Besides refusing the second listener, the failed start must leave the first one's socket in
// place, which the last send proves.
TEST_F(ChannelTest, ASecondAppCannotTakeOverALiveSocket) {
    auto listener = listen();
    auto second = NotificationListener::start(socket, {});
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().code, NotificationChannel::kAlreadyListening);
    EXPECT_TRUE(NotificationSender::send(socket, {{"badge", 1}}).ok());
}

TEST_F(ChannelTest, ASocketLeftBehindIsReplaced) {
    // bind creates the socket file and closing the descriptor does not remove it, so the path
    // exists with nobody behind it. The listener has to tell this from a live socket and take the
    // path over.
    std::filesystem::create_directories(socket.parent_path());
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        auto address = NotificationChannel::address(socket);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        ::close(fd); // an app that ended without removing it
    }
    auto listener = listen();
    EXPECT_TRUE(NotificationSender::send(socket, {{"badge", 1}}).ok());
}

TEST_F(ChannelTest, AFileInTheWayIsLeftAloneAndReported) {
    std::filesystem::create_directories(socket.parent_path());
    std::ofstream(socket) << "keep me";
    auto listener = NotificationListener::start(socket, {});
    ASSERT_FALSE(listener.ok());
    EXPECT_EQ(listener.error().code, NotificationChannel::kBadPath);
    std::ifstream kept(socket);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST_F(ChannelTest, APathTooLongForASocketIsRefused) {
    // A socket address has room for a path of roughly a hundred bytes. The folder name alone is
    // 120 characters, so the path cannot fit wherever the temporary folder lies, and both ends
    // must refuse it instead of cutting it short.
    auto longPath = dir / std::string(120, 'd') / "notifications.sock";
    EXPECT_EQ(NotificationListener::start(longPath, {}).error().code,
              NotificationChannel::kBadPath);
    EXPECT_EQ(NotificationSender::send(longPath, {}).error().code, NotificationChannel::kBadPath);
}

} // namespace
} // namespace duet
