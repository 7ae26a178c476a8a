#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/PlayerItem.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace duet {

struct PlayerFrame {
    MediaTime time;
    ImagePtr image; // upright RGBA, the item's filter and frame hook applied
};

// Renders an item's pictures from a starting time on its own thread (its decoders on
// theirs), a few frames ahead of the player, into a small bounded buffer that the main
// thread takes from. A frame whose turn has passed by the time it comes up is skipped,
// not drawn, so a slow machine drops pictures instead of falling behind.
class FramePipeline {
public:
    // `changed` runs on the render thread after each frame is queued, and once at the end
    // or on an error; it should only post to the main queue. Pictures come at `output`
    // pixels (the item's presentation size, or smaller for a small view).
    FramePipeline(PlayerItemPtr item, const MediaTime& from, Size output,
                  std::function<void()> changed, size_t capacity = 4);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // The earliest queued frame, without taking it; nothing when none is queued. Only the
    // main thread takes frames, so the frame stays put until it pops it.
    const PlayerFrame* front();
    std::optional<PlayerFrame> pop();
    bool isFull() const;
    // No more frames will come: the end was reached or an error stopped the rendering.
    bool isFinished() const { return finished_; }
    std::optional<Error> error() const;
    // The media time the player shows now, in seconds, or -infinity while its clock
    // stands. Frames whose time has passed are not drawn.
    void setClock(double mediaSeconds) { clock_ = mediaSeconds; }
    int64_t skippedFrames() const { return skipped_; }

private:
    void run();
    Status render();
    bool isLate(const MediaTime& t) const;
    bool push(PlayerFrame frame);

    PlayerItemPtr item_;
    PlayerFrameHook hook_; // copied on the main thread: the item may get another meanwhile
    MediaTime from_;
    Size output_;
    std::function<void()> changed_;
    size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable spaceFreed_;
    std::deque<PlayerFrame> frames_;
    std::optional<Error> error_;
    std::atomic<bool> stopping_ = false, finished_ = false;
    std::atomic<double> clock_;
    std::atomic<int64_t> skipped_ = 0;
    std::thread thread_;
};

} // namespace duet
