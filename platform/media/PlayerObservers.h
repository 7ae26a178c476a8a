#pragma once

#include "platform/base/Error.h"
#include "platform/base/MediaTime.h"

#include <functional>
#include <map>
#include <optional>

namespace duet {

// The parties a player tells about its time, its end and its failure. Each has a token to
// be removed by; a callback may add or remove observers while it runs.
class PlayerObservers {
public:
    using Token = int;

    // The first call comes at the first multiple of `interval` after `now`, or at a jump.
    Token addPeriodic(const MediaTime& interval, const MediaTime& now,
                      std::function<void(const MediaTime&)> callback);
    Token addEnd(std::function<void()> callback);
    Token addFailure(std::function<void(const Error&)> callback);
    void remove(Token token);

    // Time moved by a jump (a seek, a start, a stop): every periodic observer hears it.
    void timeJumped(const MediaTime& now);
    // Time ran on to `now`: observers whose next multiple of their interval has come hear it.
    void timePassed(const MediaTime& now);
    // The earliest time a periodic observer is waiting for.
    std::optional<MediaTime> nextPeriodicTime() const;
    void playedToEnd();
    void failed(const Error& error);

private:
    struct Periodic {
        MediaTime interval, next;
        std::function<void(const MediaTime&)> callback;
    };
    template <class Map, class Call> void each(const Map& map, Call call);

    Token nextToken_ = 1;
    std::map<Token, Periodic> periodic_;
    std::map<Token, std::function<void()>> end_;
    std::map<Token, std::function<void(const Error&)>> failure_;
};

} // namespace duet
