#pragma once

#include "platform/base/Error.h"
#include "platform/base/ThreadPool.h"
#include "platform/net/HTTPResponse.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace duet {

// The shared network client. Requests run concurrently on the client's own threads;
// completions arrive one at a time, in the order the transfers end, on the client's
// background queue (never the caller's thread, never the main queue). Callers hop to the
// main queue themselves before they touch a screen.
class NetworkSession {
public:
    struct Configuration {
        long requestTimeoutSeconds = 60;
        long maxRedirects = 5;
        unsigned transferThreads = 4;
    };
    using Completion = std::function<void(Result<HTTPResponse>)>;

    // Caps on what a response body may weigh.
    static constexpr std::size_t listBodyLimit = std::size_t(1) << 20;
    static constexpr std::size_t pictureBodyLimit = std::size_t(20) << 20;

    // Lives for the whole process, like the phone's shared client.
    static NetworkSession& shared();

    explicit NetworkSession(Configuration configuration);
    NetworkSession() : NetworkSession(Configuration{}) {}
    // Waits for every request in flight, completions included.
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // GETs an http or https address. Any other address completes with a NetworkError
    // (badURL or unsupportedURL) without a request; so does a body past maxBodyBytes
    // (dataLengthExceedsMaximum). Completions may start further requests.
    void get(const std::string& address, std::size_t maxBodyBytes, Completion completion);

    // True once no request is in flight and every completion has returned; false when the
    // timeout passes first. Completions that start requests keep the client busy, so this
    // also tells a chain of requests has run out. Not for completions: one that waits
    // counts itself as busy.
    bool waitUntilIdle(std::chrono::milliseconds timeout);

private:
    void transfer(const std::string& address, std::size_t maxBodyBytes, Completion completion);
    void deliver(Completion completion, Result<HTTPResponse> result);
    void finishTask();

    Configuration configuration_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t inFlight_ = 0;
    // Declared before the transfer pool so that it outlives it: transfers post here.
    ThreadPool completionQueue_{1};
    ThreadPool transfers_;
};

} // namespace duet
