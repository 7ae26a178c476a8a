#pragma once

#include "platform/ui/AnimationCurve.h"

#include <functional>

class QWidget;

namespace duet {

// Block animations as screens write them: make the changes (set alphas, transforms,
// frames, constraint constants), and every view whose place, transform or opacity moved
// because of them glides from where it was to where it is now, on the Animator's clock.
class ViewAnimation {
public:
    using Completion = std::function<void(bool finished)>;

    // Runs `changes` at once, lays the window out, and animates the differences of every
    // view under `root` (the app's window when null). With nothing to animate the
    // completion still runs after `delay + duration`.
    static void animate(double duration, double delay, AnimationCurve curve,
                        const std::function<void()>& changes, Completion completion = {},
                        QWidget* root = nullptr);
    static void animate(double duration, const std::function<void()>& changes,
                        Completion completion = {}) {
        animate(duration, 0, AnimationCurve::easeInOut(), changes, std::move(completion));
    }

    // Runs `changes` to `view` and cross-dissolves from its old look to the new one: a view
    // that appears fades in, one that disappears fades out, one that changes fades from a
    // picture of how it looked. Without `crossDissolve` the changes simply happen and the
    // completion runs after `duration`.
    static void transition(QWidget* view, double duration, bool crossDissolve,
                           const std::function<void()>& changes, Completion completion = {});
};

} // namespace duet
