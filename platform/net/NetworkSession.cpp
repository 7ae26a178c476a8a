/*
 * Runs each GET as a counted task: get() counts it in, transfer() does the blocking work on
 * transfers_, and deliver() hands over the outcome from completionQueue_ and counts it out.
 * Refused addresses skip the transfer but take the same way back. The count, guarded by mutex_, is
 * what the destructor and waitUntilIdle() wait on.
 */
#include "platform/net/NetworkSession.h"

#include "platform/net/CurlTransfer.h"
#include "platform/net/NetworkError.h"
#include "platform/net/WebAddress.h"

#include <optional>

namespace duet {

namespace {

std::optional<Error> refusal(const std::string& address) {
    auto parsed = WebAddress::parse(address);
    if (!parsed) return networkError(NetworkErrorCode::badURL, "not a valid address: " + address);
    if (!parsed->isWeb())
        return networkError(NetworkErrorCode::unsupportedURL,
                            "only http and https addresses are fetched: " + address);
    return std::nullopt;
}

} // namespace

NetworkSession& NetworkSession::shared() {
    // Never destroyed: exit must not wait for a slow server.
    static NetworkSession* session = new NetworkSession();
    return *session;
}

NetworkSession::NetworkSession(Configuration configuration)
    : configuration_(configuration), transfers_(configuration.transferThreads) {}

// Queued tasks hold a bare this, so the session must outlive them. Destroying it inside a
// completion would wait forever, as that request still counts.
NetworkSession::~NetworkSession() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return inFlight_ == 0; });
}

void NetworkSession::get(const std::string& address, std::size_t maxBodyBytes,
                         Completion completion) {
    {
        // Counted before anything is submitted, or a fast task could count itself out first and a
        // waiter could miss the request.
        std::lock_guard lock(mutex_);
        ++inFlight_;
    }
    if (auto refused = refusal(address)) {
        completionQueue_.submit(QualityOfService::Utility,
                                [this, completion = std::move(completion), e = *refused]() mutable {
                                    deliver(std::move(completion), e);
                                });
        return;
    }
    transfers_.submit(QualityOfService::Utility,
                      [this, address, maxBodyBytes, completion = std::move(completion)]() mutable {
                          transfer(address, maxBodyBytes, std::move(completion));
                      });
}

void NetworkSession::transfer(const std::string& address, std::size_t maxBodyBytes,
                              Completion completion) {
    TransferLimits limits{configuration_.requestTimeoutSeconds, configuration_.maxRedirects,
                          maxBodyBytes};
    // Blocks this transfer thread until the request ends; the completion then runs from the other
    // queue, so a slow one does not hold up transfers.
    auto result = CurlTransfer::get(address, limits);
    completionQueue_.submit(QualityOfService::Utility, [this, completion = std::move(completion),
                                                        result = std::move(result)]() mutable {
        deliver(std::move(completion), std::move(result));
    });
}

void NetworkSession::deliver(Completion completion, Result<HTTPResponse> result) {
    // Counted done only after the completion and its captures are gone, so that a waiter
    // woken by idleness sees every object the completion held already released.
    struct Finish {
        NetworkSession& session;
        ~Finish() { session.finishTask(); }
    } finish{*this};
    // Declared after finish and therefore destroyed before it.
    Completion call = std::move(completion);
    if (call) call(std::move(result));
}

void NetworkSession::finishTask() {
    // Notifying under the lock keeps a waiting destructor from tearing down idle_ during the call.
    std::lock_guard lock(mutex_);
    if (--inFlight_ == 0) idle_.notify_all();
}

// False means requests were still in flight when the time ran out.
bool NetworkSession::waitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return inFlight_ == 0; });
}

} // namespace duet
