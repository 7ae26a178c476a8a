#pragma once

#include "resources/generator/ColorMath.h"

#include <initializer_list>
#include <vector>

namespace duet::resgen {

// A colour ramp through stops at increasing positions. It interpolates with a monotone
// cubic, so the ramp has no kinks at the stops (a kink shows as a faint line across a sky)
// and never overshoots the colours it was given.
class Gradient {
public:
    struct Stop {
        float position;
        Rgb color;
    };

    Gradient(std::initializer_list<Stop> stops);

    // Positions outside the stops take the end colours.
    Rgb at(float position) const;

private:
    std::vector<Stop> stops_;
    std::vector<Rgb> tangents_;
};

} // namespace duet::resgen
