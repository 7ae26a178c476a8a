#pragma once

#include "platform/ui/AnimationCurve.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace duet {

class MainQueueBackend;

// Runs animations on the main queue's clock: while anything animates, a frame falls due
// every 1/60 s, and each frame asks every animation for its progress at the clock's time.
// Tests advance the virtual clock and animations finish exactly as they would on screen.
class Animator {
public:
    using Step = std::function<void(double progress)>;
    using Completion = std::function<void(bool finished)>;

    static Animator& shared();
    static constexpr double frameInterval = 1.0 / 60.0;

    // Starts an animation `delay` seconds from now. `step` receives the curve's progress
    // (0 to 1, a spring may overshoot) on each frame and exactly 1 on the last one; then
    // `completion` runs with true. A duration of 0 or less steps to 1 at the first frame.
    std::uint64_t start(double duration, double delay, AnimationCurve curve, Step step,
                        Completion completion = {});
    // A step that runs every frame until cancelled (spinners): progress is the seconds
    // since the start.
    std::uint64_t startRepeating(Step step);
    // Stops an animation where it is; its completion runs with false.
    void cancel(std::uint64_t id);
    // Runs every animation to its end at once (progress 1, completions with true).
    void finishAll();

    bool isAnimating() const { return !animations_.empty(); }
    std::size_t count() const { return animations_.size(); }

private:
    struct Animation {
        std::uint64_t id;
        double begin;
        double duration;
        AnimationCurve curve;
        Step step;
        Completion completion;
        bool repeating;
    };

    void scheduleFrame();
    void frame();
    // Removes the animation and hands it back so its completion runs after the bookkeeping.
    std::unique_ptr<Animation> take(std::uint64_t id);

    std::vector<std::unique_ptr<Animation>> animations_;
    std::uint64_t nextId_ = 1;
    // The main-queue backend the pending frame was posted to: a test that installs a new
    // queue drops the old one's frame with it, and the next animation must post again.
    std::weak_ptr<MainQueueBackend> frameQueue_;
};

} // namespace duet
