/*
 * Draws an item's frames on a thread owned by the object and hands them over through a queue
 * guarded by mutex_. The render loop blocks in push while the queue is full, and pop wakes it. The
 * player's clock comes in through an atomic, so setting it takes no lock. The end and a failure
 * both set finished_, and error_ tells them apart.
 */
#include "platform/media/FramePipeline.h"

#include "platform/media/FrameRenderer.h"
#include "platform/media/TimeGrid.h"

#include <limits>

namespace duet {

// thread_ is declared last, so the members run() uses are ready before the thread starts.
FramePipeline::FramePipeline(PlayerItemPtr item, const MediaTime& from, Size output,
                             std::function<void()> changed, size_t capacity)
    : item_(std::move(item)), hook_(item_->frameHook()), from_(from), output_(output),
      changed_(std::move(changed)), capacity_(capacity),
      clock_(-std::numeric_limits<double>::infinity()), thread_([this] { run(); }) {}

FramePipeline::~FramePipeline() {
    {
        // stopping_ is atomic, yet it is set under the mutex: otherwise push could test it, miss
        // the notification and sleep on, and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    spaceFreed_.notify_all();
    thread_.join();
}

void FramePipeline::run() {
    Status s = render();
    if (!s) {
        std::lock_guard lock(mutex_);
        error_ = s.error();
    }
    // Set after error_, so whoever sees isFinished() also finds the error.
    finished_ = true;
    changed_();
}

// The first frame is the one showing at the starting time; the rest follow on the video
// composition's frame grid, as an export would render them.
Status FramePipeline::render() {
    const VideoComposition& vc = item_->videoComposition();
    if (!item_->hasVideo()) return success();
    FrameRenderer renderer(item_->composition(), vc, output_, from_);
    const MediaTime end = item_->duration();
    for (MediaTime t = from_; t < end && !stopping_; t = nextMultipleAfter(t, vc.frameDuration)) {
        // The starting frame is drawn however late it is.
        if (t != from_ && isLate(t)) {
            Status s = renderer.skip(t);
            if (!s) return s;
            ++skipped_;
            continue;
        }
        auto picture = renderer.pictureAt(t);
        if (!picture) return picture.error();
        ImagePtr image = Image::make(std::move(*picture));
        if (hook_)
            if (ImagePtr hooked = hook_(image, t)) image = std::move(hooked);
        if (!push({t, std::move(image)})) return success();
        changed_();
    }
    return success();
}

bool FramePipeline::isLate(const MediaTime& t) const {
    // A frame is late once its whole span has passed: with frames of 0.04 s, the one at 2.00 is
    // still drawn at clock 2.03 but skipped at 2.05. At -infinity nothing is late.
    return (t + item_->videoComposition().frameDuration).seconds() <= clock_.load();
}

bool FramePipeline::push(PlayerFrame frame) {
    std::unique_lock lock(mutex_);
    spaceFreed_.wait(lock, [&] { return stopping_ || frames_.size() < capacity_; });
    if (stopping_) return false;
    frames_.push_back(std::move(frame));
    return true;
}

// Adding to the back of a deque keeps references to its elements valid, so the pointer survives
// later pushes.
const PlayerFrame* FramePipeline::front() {
    std::lock_guard lock(mutex_);
    return frames_.empty() ? nullptr : &frames_.front();
}

std::optional<PlayerFrame> FramePipeline::pop() {
    std::optional<PlayerFrame> frame;
    {
        std::lock_guard lock(mutex_);
        if (frames_.empty()) return std::nullopt;
        frame = std::move(frames_.front());
        frames_.pop_front();
    }
    spaceFreed_.notify_one();
    return frame;
}

bool FramePipeline::isFull() const {
    std::lock_guard lock(mutex_);
    return frames_.size() >= capacity_;
}

std::optional<Error> FramePipeline::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace duet
