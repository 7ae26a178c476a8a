/*
 * Drives running animations with one delayed post to the main queue at a time rather than a
 * standing timer. Starting an animation adds it to the list and makes sure a frame is pending; the
 * frame steps what has begun, removes what has ended and posts the next one while the list is not
 * empty. Callbacks may start or cancel animations, so entries are looked up again by id, and an
 * animation leaves the list before its completion runs.
 */
#include "platform/ui/Animator.h"

#include "platform/base/MainQueue.h"

#include <algorithm>

namespace duet {

Animator& Animator::shared() {
    static Animator animator;
    return animator;
}

std::uint64_t Animator::start(double duration, double delay, AnimationCurve curve, Step step,
                              Completion completion) {
    const auto id = nextId_++;
    animations_.push_back(std::make_unique<Animation>(
        Animation{id, mainQueueNow() + std::max(delay, 0.0), std::max(duration, 0.0), curve,
                  std::move(step), std::move(completion), false}));
    scheduleFrame();
    return id;
}

std::uint64_t Animator::startRepeating(Step step) {
    const auto id = nextId_++;
    animations_.push_back(std::make_unique<Animation>(
        Animation{id, mainQueueNow(), 0, AnimationCurve::linear(), std::move(step), {}, true}));
    scheduleFrame();
    return id;
}

std::unique_ptr<Animator::Animation> Animator::take(std::uint64_t id) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [id](const auto& a) { return a->id == id; });
    if (it == animations_.end()) return nullptr;
    auto animation = std::move(*it);
    animations_.erase(it);
    return animation;
}

void Animator::cancel(std::uint64_t id) {
    if (auto animation = take(id); animation && animation->completion) animation->completion(false);
}

void Animator::finishAll() {
    // Completions may start new animations; those are finished too, in order.
    while (!animations_.empty()) {
        auto animation = std::move(animations_.front());
        animations_.erase(animations_.begin());
        // A repeating animation has no end to jump to, so it is dropped without a last step.
        if (animation->repeating) continue;
        if (animation->step) animation->step(1);
        if (animation->completion) animation->completion(true);
    }
}

void Animator::scheduleFrame() {
    const auto queue = currentMainQueue();
    // One pending frame serves the whole list; a second post would step everything twice per
    // interval.
    if (frameQueue_.lock() == queue || animations_.empty()) return;
    frameQueue_ = queue;
    mainQueue().after(frameInterval, [this] { frame(); });
}

void Animator::frame() {
    // Cleared first so that a start() made from a callback below can post the next frame; the call
    // at the end then finds it pending and adds none.
    frameQueue_.reset();
    const double now = mainQueueNow();
    std::vector<std::uint64_t> due;
    for (const auto& a : animations_)
        due.push_back(a->id);
    // The loop walks copied ids because a step may grow or shrink the vector. Animations started
    // during this frame wait for the next one.
    for (const auto id : due) {
        auto it = std::find_if(animations_.begin(), animations_.end(),
                               [id](const auto& a) { return a->id == id; });
        if (it == animations_.end()) continue; // cancelled by an earlier step
        Animation& a = **it;
        const double elapsed = now - a.begin;
        if (elapsed < 0) continue;
        if (a.repeating) {
            a.step(elapsed);
        } else if (elapsed >= a.duration) {
            auto done = take(id);
            if (done->step) done->step(1);
            if (done->completion) done->completion(true);
        } else if (a.step) {
            // At 0.125 s of a 0.5 s animation the curve is asked for its value at 0.25. A zero
            // duration takes the branch above, so the division never sees it.
            a.step(a.curve.value(elapsed / a.duration, a.duration));
        }
    }
    scheduleFrame();
}

} // namespace duet
