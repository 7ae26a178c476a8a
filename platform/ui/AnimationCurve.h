#pragma once

namespace duet {

// How an animation's progress maps onto time: the phone's four timing curves, or a
// spring with a damping ratio (1 is critically damped, smaller overshoots) and an initial
// velocity in units of the whole distance per second.
struct AnimationCurve {
    enum class Kind { Linear, EaseIn, EaseOut, EaseInOut, Spring };
    Kind kind = Kind::EaseInOut;
    double damping = 1;
    double initialVelocity = 0;

    static AnimationCurve linear() { return {Kind::Linear}; }
    static AnimationCurve easeIn() { return {Kind::EaseIn}; }
    static AnimationCurve easeOut() { return {Kind::EaseOut}; }
    static AnimationCurve easeInOut() { return {Kind::EaseInOut}; }
    static AnimationCurve spring(double damping, double initialVelocity) {
        return {Kind::Spring, damping, initialVelocity};
    }

    // Progress (0 at the start, 1 at the end; a spring may pass 1) at time fraction t of
    // the duration, with t in [0, 1]. Every curve gives exactly 0 at 0 and 1 at 1.
    double value(double t, double duration) const;
};

} // namespace duet
