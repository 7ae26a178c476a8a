// The shared network client against a server of our own on 127.0.0.1.
#include "LocalServer.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkSession.h"

#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// Ceiling for waits that should end much sooner. It runs out only when a completion does not come,
// so it says nothing about expected speed.
constexpr auto safetyNet = 20s;

class NetworkSessionTest : public ::testing::Test {
protected:
    // Runs one GET and waits for its completion.
    Result<HTTPResponse> fetch(const std::string& address,
                               std::size_t limit = NetworkSession::listBodyLimit) {
        // Shared with the completion, which may still come after the safety net gave up.
        auto answer = std::make_shared<std::promise<Result<HTTPResponse>>>();
        auto future = answer->get_future();
        session_.get(address, limit, [answer](Result<HTTPResponse> r) { answer->set_value(r); });
        // A timeout turns into an ordinary failed result, so the test ends with the text "no
        // completion" at hand instead of hanging.
        if (future.wait_for(safetyNet) != std::future_status::ready)
            return Error{"test", 0, "no completion"};
        return future.get();
    }

    // ASSERT needs a void function and leaves only this helper, so the calling test goes on. It
    // also guards the next line, which reads an error that only a failed result has.
    static void expectNetworkError(const Result<HTTPResponse>& r, NetworkErrorCode code,
                                   const std::string& what) {
        ASSERT_FALSE(r.ok()) << what;
        EXPECT_TRUE(isNetworkError(r.error(), code)) << what << ": " << r.error().toString();
    }

    // Declared before the session and so destroyed after it: the session goes away while the
    // server still exists.
    test::LocalServer server_;
    NetworkSession session_;
};

TEST_F(NetworkSessionTest, DeliversStatusHeadersAndBodyOnTheBackgroundQueue) {
    server_.route("list", [] {
        // An unusual status, and a header name and value that differ in case and padding from what
        // is checked below, show that the status is passed on as sent, that lookup ignores case
        // and that outer spaces are cut.
        return test::LocalResponse{250, "[1,2]", {{"X-Duet", " yes "}}, true};
    });
    std::promise<std::thread::id> thread;
    std::promise<Result<HTTPResponse>> answer;
    session_.get(server_.address("list"), NetworkSession::listBodyLimit,
                 [&](Result<HTTPResponse> r) {
                     // Set before the answer, so that once the answer is ready the thread id is
                     // too and the last check does not block.
                     thread.set_value(std::this_thread::get_id());
                     answer.set_value(r);
                 });
    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(safetyNet), std::future_status::ready);
    auto r = future.get();
    ASSERT_TRUE(r.ok()) << r.error().toString();
    EXPECT_EQ(r->statusCode, 250);
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), "[1,2]");
    EXPECT_EQ(r->header("x-duet"), "yes");
    EXPECT_EQ(r->address, server_.address("list"));
    EXPECT_NE(thread.get_future().get(), std::this_thread::get_id());
}

TEST_F(NetworkSessionTest, RefusesAddressesOtherThanHttpAndHttpsWithoutARequest) {
    // The ftp address carries the port our server really listens on, so the hit count at the end
    // concerns a reachable server. Port 99999 is past 65535, the largest there is.
    struct Case {
        std::string address;
        NetworkErrorCode code;
    } cases[] = {
        {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/list",
         NetworkErrorCode::unsupportedURL},
        {"file:///etc/passwd", NetworkErrorCode::unsupportedURL},
        {"not an address", NetworkErrorCode::badURL},
        {"", NetworkErrorCode::badURL},
        {"http://127.0.0.1:99999/list", NetworkErrorCode::badURL},
    };
    for (const auto& c : cases)
        expectNetworkError(fetch(c.address), c.code, c.address);
    EXPECT_EQ(server_.hits("list"), 0);
}

TEST_F(NetworkSessionTest, HttpsMeansTls) {
    // Our server speaks plain HTTP only, so no TLS session can be set up with it.
    auto address = "https://127.0.0.1:" + std::to_string(server_.port()) + "/list";
    // The TCP connection succeeds and only the handshake fails, which is why the code differs from
    // the one for a closed port.
    expectNetworkError(fetch(address), NetworkErrorCode::secureConnectionFailed, address);
}

TEST_F(NetworkSessionTest, RefusesABodyPastTheCapWithOrWithoutAnnouncedLength) {
    constexpr std::size_t cap = 1000;
    for (bool announced : {true, false}) {
        // The cap is inclusive: 1000 bytes must arrive whole, 1001 must be refused. Without an
        // announced length the excess can only be noticed while the body comes in.
        for (std::size_t size : {cap, cap + 1}) {
            std::string path = "body" + std::to_string(size) + (announced ? "a" : "u");
            server_.route(path, [size, announced] {
                return test::LocalResponse{200, std::string(size, 'x'), {}, announced};
            });
            auto r = fetch(server_.address(path), cap);
            if (size <= cap) {
                ASSERT_TRUE(r.ok()) << path << ": " << r.error().toString();
                EXPECT_EQ(r->body.size(), size);
            } else {
                expectNetworkError(r, NetworkErrorCode::dataLengthExceedsMaximum, path);
            }
        }
    }
}

TEST_F(NetworkSessionTest, FollowsAtMostFiveRedirectsAndOnlyToTheWeb) {
    // Each hop points to the one below it, so the number in the name is the count of redirects
    // before hop0 answers: hop5 needs exactly five, hop6 one too many.
    for (int hop = 1; hop <= 6; ++hop)
        server_.route("hop" + std::to_string(hop), [this, hop] {
            return test::LocalResponse{
                302, "", {{"Location", server_.address("hop" + std::to_string(hop - 1))}}, true};
        });
    server_.serve("hop0", 200, "arrived");
    server_.route("to-file", [] {
        return test::LocalResponse{302, "", {{"Location", "file:///etc/passwd"}}, true};
    });

    auto five = fetch(server_.address("hop5"));
    ASSERT_TRUE(five.ok()) << five.error().toString();
    EXPECT_EQ(std::string(five->body.begin(), five->body.end()), "arrived");
    // The response carries the address that finally answered, not the one asked for.
    EXPECT_EQ(five->address, server_.address("hop0"));
    expectNetworkError(fetch(server_.address("hop6")), NetworkErrorCode::tooManyRedirects, "hop6");
    EXPECT_FALSE(fetch(server_.address("to-file")).ok());
}

TEST_F(NetworkSessionTest, ReportsAServerThatIsNotThere) {
    int port;
    {
        // Lives just long enough to be given a port. Once the block ends nobody listens there, so
        // connecting is refused.
        test::LocalServer gone;
        port = gone.port();
    }
    expectNetworkError(fetch("http://127.0.0.1:" + std::to_string(port) + "/list"),
                       NetworkErrorCode::cannotConnectToHost, "closed port");
}

TEST_F(NetworkSessionTest, StaysBusyWhileACompletionChainsAnotherRequest) {
    server_.serve("first", 200, "1");
    server_.serve("second", 200, "2");
    // Must come before the request: with the answer held back, the first wait below is sure to
    // find the session busy.
    server_.holdAnswers();
    std::atomic<int> completions{0};
    session_.get(server_.address("first"), 100, [&](Result<HTTPResponse>) {
        ++completions;
        session_.get(server_.address("second"), 100, [&](Result<HTTPResponse>) { ++completions; });
    });
    EXPECT_FALSE(session_.waitUntilIdle(0ms));
    server_.releaseAnswers();
    // The second request starts inside the first one's completion. Were the session to count as
    // idle between the two, this wait could return with only one completion counted.
    ASSERT_TRUE(session_.waitUntilIdle(safetyNet));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(server_.hits("second"), 1);
}

} // namespace
} // namespace duet
