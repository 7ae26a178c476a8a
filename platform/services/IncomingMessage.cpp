#include "platform/services/IncomingMessage.h"

#include <cerrno>
#include <sys/socket.h>

namespace duet {
namespace {

// What is thrown away of a message that is too long before its sender is cut off.
constexpr std::size_t kDrainLimit = 16 * 1024 * 1024;

} // namespace

IncomingMessage::IncomingMessage(UniqueFd connection, double deadline, std::size_t limit)
    : connection_(std::move(connection)), deadline_(deadline), limit_(limit) {}

IncomingMessage::State IncomingMessage::read() {
    char buffer[8192];
    while (state_ == State::Reading || state_ == State::Draining) {
        ssize_t n = ::recv(connection_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            state_ = state_ == State::Reading && n == 0 ? State::Complete : State::Closed;
            break;
        }
        take(buffer, std::size_t(n));
    }
    return state_;
}

void IncomingMessage::take(const char* bytes, std::size_t count) {
    if (state_ == State::Draining) {
        thrownAway_ += count;
        if (thrownAway_ > kDrainLimit) close();
        return;
    }
    // One byte past the limit is kept, so "too long" can be told from "exactly the limit".
    text_.append(bytes, count);
    if (text_.size() > limit_) {
        text_.clear();
        text_.shrink_to_fit();
        state_ = State::TooLong;
    }
}

void IncomingMessage::reply(const std::string& line) const {
    const std::string text = line + "\n";
    ::send(connection_.get(), text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

void IncomingMessage::drain() {
    ::shutdown(connection_.get(), SHUT_WR);
    state_ = State::Draining;
}

void IncomingMessage::close() {
    connection_.reset();
    state_ = State::Closed;
}

} // namespace duet
