/*
 * Keeps two time-sorted lists, one of transforms and one of opacity ramps, and answers what holds
 * at a time by walking them from the start. The setters keep the order that both lookups count on.
 */
#include "platform/media/LayerInstruction.h"

#include <algorithm>

namespace duet {

void LayerInstruction::setTransform(const AffineTransform& transform, const MediaTime& at) {
    // upper_bound places a setting after others with an equal time, so the one added last wins in
    // transformAt.
    auto pos = std::upper_bound(transforms_.begin(), transforms_.end(), at,
                                [](const MediaTime& t, const auto& s) { return t < s.at; });
    transforms_.insert(pos, {at, transform});
}

void LayerInstruction::setOpacity(double opacity, const MediaTime& at) {
    setOpacityRamp(opacity, opacity, {at, MediaTime::zero()});
}

void LayerInstruction::setOpacityRamp(double from, double to, const MediaTimeRange& range) {
    auto pos =
        std::upper_bound(opacities_.begin(), opacities_.end(), range.start,
                         [](const MediaTime& t, const auto& s) { return t < s.range.start; });
    opacities_.insert(pos, {range, std::clamp(from, 0.0, 1.0), std::clamp(to, 0.0, 1.0)});
}

AffineTransform LayerInstruction::transformAt(const MediaTime& t) const {
    AffineTransform current = AffineTransform::identity();
    for (const auto& s : transforms_)
        if (s.at <= t) current = s.transform;
    return current;
}

double LayerInstruction::opacityAt(const MediaTime& t) const {
    double current = 1.0;
    for (const auto& s : opacities_) {
        if (t < s.range.start) break;
        // The duration test keeps empty ranges from dividing by zero. A ramp from 1 to 0 over 4 s
        // to 6 s gives 0.5 at 5 s.
        if (s.range.duration > MediaTime::zero() && s.range.containsTime(t)) {
            double f = (t - s.range.start).seconds() / s.range.duration.seconds();
            return s.from + (s.to - s.from) * f;
        }
        current = s.to;
    }
    return current;
}

} // namespace duet
