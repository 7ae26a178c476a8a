#pragma once

#include "platform/services/UniqueFd.h"

#include <cstddef>
#include <string>

namespace duet {

// One sender's connection to the notification channel, read without ever waiting: the
// listener calls read() whenever the socket has something, and the message grows until the
// sender closes its side. A message past the limit is not kept; its sender is answered at
// once and the rest of what it sends is read and thrown away, so that closing the socket
// does not reset the connection before the answer arrives.
class IncomingMessage {
public:
    enum class State {
        Reading,  // more may come
        Complete, // the sender closed its side; text() is the message
        TooLong,  // past the limit; answer, then drain()
        Draining, // throwing away the rest of a message that is too long
        Closed,   // nothing more to do: the sender went, or the socket failed
    };

    IncomingMessage(UniqueFd connection, double deadline, std::size_t limit);

    int fd() const { return connection_.get(); }
    // When the whole message must have arrived, on the listener's clock.
    double deadline() const { return deadline_; }
    State state() const { return state_; }
    const std::string& text() const { return text_; }

    // Reads everything that has arrived so far.
    State read();
    // One reply line to the sender; a sender that went away simply misses it.
    void reply(const std::string& line) const;
    // After answering a message that is too long: the sender hears nothing more, and what
    // it still sends is read and thrown away.
    void drain();
    void close();

private:
    void take(const char* bytes, std::size_t count);

    UniqueFd connection_;
    double deadline_;
    std::size_t limit_;
    std::size_t thrownAway_ = 0;
    std::string text_;
    State state_ = State::Reading;
};

} // namespace duet
