/*
 * Reads one composition track's frames on a thread of its own and hands them out by composition
 * time. The producer walks the segments in order and queues each frame with its segment index and
 * time; frameAt() takes items off until the next lies past the time asked for. Items taken are
 * gone, so times should not go backwards between calls.
 */
#include "platform/media/VideoTrackFeed.h"

#include "platform/media/VideoTrackReader.h"

#include <algorithm>

namespace duet {

// The thread may run produce() at once, so the members it uses must be constructed before thread_.
VideoTrackFeed::VideoTrackFeed(const CompositionTrack& track, const MediaTime& from)
    : track_(track), from_(from), thread_([this] { produce(); }) {}

VideoTrackFeed::~VideoTrackFeed() {
    // Both the flag and the closed queue must come before the join, which waits for produce() to
    // return.
    stopping_ = true;
    queue_.close();
    thread_.join();
}

void VideoTrackFeed::produce() {
    for (size_t i = 0; i < track_.segments.size() && !stopping_; ++i) {
        if (track_.segments[i].targetRange().end() <= from_) continue;
        Status s = produceSegment(i);
        if (!s) {
            std::lock_guard lock(errorMutex_);
            error_ = s.error();
            break;
        }
    }
    // Closed only after any error is stored, so a caller that finds the queue ended also finds the
    // reason.
    queue_.close();
}

Status VideoTrackFeed::produceSegment(size_t index) {
    const CompositionSegment& segment = track_.segments[index];
    auto reader = VideoTrackReader::open(segment.asset->path(), segment.sourceTrackID);
    if (!reader) return reader.error();
    // A feed that starts inside the segment begins at the source time showing then.
    MediaTime start = std::max(segment.sourceRange.start, segment.sourceTime(from_));
    // For a segment at 10 showing source from 4, a feed from 12 starts at source time 6, and
    // startAt is 12 again.
    MediaTime startAt = segment.start + (start - segment.sourceRange.start);
    Status s = (*reader)->seek(start);
    if (!s) return s;
    MediaTime sourceEnd = segment.sourceRange.end();
    // The last frame before the start is what shows there when no frame falls exactly
    // there.
    std::optional<TimedFrame> before;
    while (!stopping_) {
        auto next = (*reader)->next();
        if (!next) return next.error();
        if (!*next || (*next)->time >= sourceEnd) break;
        TimedFrame frame = std::move(**next);
        if (frame.time < start) {
            before = std::move(frame);
            continue;
        }
        // With start at 6 and frames at 5.98 and 6.02, the earlier one is queued at startAt; a
        // frame exactly at 6 would replace it.
        if (before && frame.time > start)
            if (!queue_.push({index, startAt, std::move(before->frame)})) return success();
        before.reset();
        MediaTime at = segment.start + (frame.time - segment.sourceRange.start);
        if (!queue_.push({index, at, std::move(frame.frame)})) return success();
    }
    // The source ended before reaching the start, so its last frame stands for the rest of the
    // segment.
    if (before) queue_.push({index, startAt, std::move(before->frame)});
    return success();
}

std::optional<size_t> VideoTrackFeed::segmentIndexAt(const MediaTime& t) const {
    for (size_t i = 0; i < track_.segments.size(); ++i)
        if (track_.segments[i].targetRange().containsTime(t)) return i;
    return std::nullopt;
}

// The pointer leads into current_ or the queue's front, so use it before the next call. It is null
// where no segment covers `t`.
Result<const YuvFrame*> VideoTrackFeed::frameAt(const MediaTime& t) {
    auto segment = segmentIndexAt(t);
    if (!segment) return static_cast<const YuvFrame*>(nullptr);
    while (const Item* front = queue_.peek()) {
        if (front->segment > *segment || (front->segment == *segment && front->time > t)) break;
        current_ = queue_.pop();
    }
    {
        std::lock_guard lock(errorMutex_);
        if (error_) return *error_;
    }
    if (current_ && current_->segment == *segment) return &current_->frame;
    // The segment's first frame comes a little after its start: show it early.
    const Item* front = queue_.peek();
    // Only peeked at, so it is still queued when its own time comes.
    if (front && front->segment == *segment) return &front->frame;
    return static_cast<const YuvFrame*>(nullptr);
}

} // namespace duet
