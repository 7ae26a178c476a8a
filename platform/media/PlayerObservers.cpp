/*
 * Keeps three maps of callbacks, for time, end and failure, and calls them through each(). Tokens
 * for all the maps come from one counter, so a token names one observer. Periodic entries also
 * hold the next time they wait for, which is moved on before the callback runs.
 */
#include "platform/media/PlayerObservers.h"

#include "platform/media/TimeGrid.h"

#include <vector>

namespace duet {

PlayerObservers::Token
PlayerObservers::addPeriodic(const MediaTime& interval, const MediaTime& now,
                             std::function<void(const MediaTime&)> callback) {
    // No token is ever 0, as counting starts at 1, so 0 tells the caller that nothing was added.
    if (!interval.isNumeric() || interval <= MediaTime::zero()) return 0;
    periodic_[nextToken_] = {interval, nextMultipleAfter(now, interval), std::move(callback)};
    return nextToken_++;
}

PlayerObservers::Token PlayerObservers::addEnd(std::function<void()> callback) {
    end_[nextToken_] = std::move(callback);
    return nextToken_++;
}

PlayerObservers::Token PlayerObservers::addFailure(std::function<void(const Error&)> callback) {
    failure_[nextToken_] = std::move(callback);
    return nextToken_++;
}

void PlayerObservers::remove(Token token) {
    periodic_.erase(token);
    end_.erase(token);
    failure_.erase(token);
}

// Calls every entry present at the start that is still present when its turn comes, on a
// copy of its callback, so callbacks may change the observers.
template <class Map, class Call> void PlayerObservers::each(const Map& map, Call call) {
    // Walking a list of tokens keeps the loop valid when a callback erases entries; observers
    // added meanwhile are not in the list and wait for the next event.
    std::vector<Token> tokens;
    for (const auto& [token, entry] : map)
        tokens.push_back(token);
    for (Token token : tokens) {
        auto it = map.find(token);
        if (it != map.end()) call(token, it->second);
    }
}

void PlayerObservers::timeJumped(const MediaTime& now) {
    each(periodic_, [&](Token token, const Periodic& p) {
        // All use of the entry comes before the call, because the callback may remove it and leave
        // `p` dangling.
        periodic_[token].next = nextMultipleAfter(now, p.interval);
        auto callback = p.callback;
        callback(now);
    });
}

void PlayerObservers::timePassed(const MediaTime& now) {
    each(periodic_, [&](Token token, const Periodic& p) {
        if (p.next > now) return;
        // A late tick gives one call, not one for each multiple missed: with an interval of 0.5
        // and next at 0.5, a tick at 1.7 calls once and waits for 2.0.
        periodic_[token].next = nextMultipleAfter(now, p.interval);
        auto callback = p.callback;
        callback(now);
    });
}

std::optional<MediaTime> PlayerObservers::nextPeriodicTime() const {
    std::optional<MediaTime> earliest;
    for (const auto& [token, p] : periodic_)
        if (!earliest || p.next < *earliest) earliest = p.next;
    return earliest;
}

void PlayerObservers::playedToEnd() {
    each(end_, [](Token, const std::function<void()>& f) {
        auto callback = f;
        callback();
    });
}

void PlayerObservers::failed(const Error& error) {
    each(failure_, [&](Token, const std::function<void(const Error&)>& f) {
        auto callback = f;
        callback(error);
    });
}

} // namespace duet
