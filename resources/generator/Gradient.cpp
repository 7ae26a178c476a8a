/*
 * Interpolates colours through a list of stops with smooth cubic curves that do not overshoot the
 * stops. The constructor works out a slope per stop and channel, and at evaluates the segment
 * around a position. Stops must be given in strictly increasing position, since their gaps are
 * divisors and the lookup is a binary search.
 */
#include "resources/generator/Gradient.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {
namespace {

// Fritsch-Carlson tangent for one channel at an inner stop.
float monotoneTangent(float slopeBefore, float slopeAfter) {
    // A peak, dip or flat side gets a level tangent, which also keeps zero out of the divisions
    // below.
    if (slopeBefore * slopeAfter <= 0) return 0;
    // The harmonic mean leans to the gentler side: slopes 1 and 3 give 1.5, not 2.
    return 2.0f / (1.0f / slopeBefore + 1.0f / slopeAfter);
}

float hermite(float p0, float p1, float m0, float m1, float t, float span) {
    // Tangents are per unit of position, so span rescales them to t.
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * span * m0 + (-2 * t3 + 3 * t2) * p1 +
           (t3 - t2) * span * m1;
}

} // namespace

Gradient::Gradient(std::initializer_list<Stop> stops) : stops_(stops) {
    size_t n = stops_.size();
    // The first and last stops keep zero tangents, so the curve levels off into the constant
    // colour beyond them.
    tangents_.assign(n, Rgb{});
    for (size_t i = 1; i + 1 < n; ++i) {
        float before = stops_[i].position - stops_[i - 1].position;
        float after = stops_[i + 1].position - stops_[i].position;
        Rgb d0 = (stops_[i].color - stops_[i - 1].color) * (1.0f / before);
        Rgb d1 = (stops_[i + 1].color - stops_[i].color) * (1.0f / after);
        tangents_[i] = {monotoneTangent(d0.r, d1.r), monotoneTangent(d0.g, d1.g),
                        monotoneTangent(d0.b, d1.b)};
    }
}

Rgb Gradient::at(float position) const {
    if (stops_.empty()) return {};
    if (position <= stops_.front().position) return stops_.front().color;
    if (position >= stops_.back().position) return stops_.back().color;
    auto next = std::upper_bound(stops_.begin(), stops_.end(), position,
                                 [](float p, const Stop& s) { return p < s.position; });
    // The early returns leave a position strictly between the end stops, so both i and i + 1 are
    // valid.
    size_t i = size_t(next - stops_.begin()) - 1;
    const Stop& a = stops_[i];
    const Stop& b = stops_[i + 1];
    float span = b.position - a.position;
    float t = (position - a.position) / span;
    const Rgb& m0 = tangents_[i];
    const Rgb& m1 = tangents_[i + 1];
    return {hermite(a.color.r, b.color.r, m0.r, m1.r, t, span),
            hermite(a.color.g, b.color.g, m0.g, m1.g, t, span),
            hermite(a.color.b, b.color.b, m0.b, m1.b, t, span)};
}

} // namespace duet::resgen
