#pragma once

#include "platform/base/Error.h"
#include "platform/media/BlockingQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/YuvFrame.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace duet {

// Decodes the segments of one composition video track on its own thread, a few frames
// ahead of the compositor, and answers which frame shows at a composition time.
class VideoTrackFeed {
public:
    // The first frame asked for will be the one showing at `from`; earlier media is passed.
    explicit VideoTrackFeed(const CompositionTrack& track,
                            const MediaTime& from = MediaTime::zero());
    ~VideoTrackFeed();
    VideoTrackFeed(const VideoTrackFeed&) = delete;
    VideoTrackFeed& operator=(const VideoTrackFeed&) = delete;

    // The frame showing at time t (times must not go backwards), or nothing where the
    // track holds no media. A decoding error is returned once the feed has run dry.
    Result<const YuvFrame*> frameAt(const MediaTime& t);

private:
    struct Item {
        size_t segment;
        MediaTime time; // in the composition
        YuvFrame frame;
    };

    void produce();
    Status produceSegment(size_t index);
    std::optional<size_t> segmentIndexAt(const MediaTime& t) const;

    CompositionTrack track_;
    MediaTime from_;
    BlockingQueue<Item> queue_{6};
    std::optional<Item> current_;
    std::atomic<bool> stopping_ = false;
    std::mutex errorMutex_;
    std::optional<Error> error_;
    std::thread thread_;
};

} // namespace duet
