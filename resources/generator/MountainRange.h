#pragma once

#include "resources/generator/ColorMath.h"
#include "resources/generator/Noise.h"
#include "resources/generator/Skyline.h"

#include <functional>

namespace duet::resgen {

// A range of rocky, snow-dusted mountains seen from afar, lit from low on one side. The
// outline comes from a profile; the faces are shaded from a ridged terrain whose crests run
// downhill, so spurs and gullies show as light and shade the way they do at dusk.
class MountainRange {
public:
    struct Style {
        Rgb rockLit, rockShade, snowLit, snowShade;
        float sunSide = 1;        // +1: light from the right, -1: from the left
        float snowDepth = 0.02f;  // snow below the crest on the lowest parts, times height
        float snowGrowth = 0.07f; // extra snow depth per unit of peak height
        float baseline = 0.5f;    // the profile's lowest crest, as a fraction of the height
        float relief = 0.3f;      // the profile's spread above the baseline
        float detail = 1.0f;      // scale of the rock pattern; larger is finer
        uint32_t seed = 1;
    };

    // profile(x) is the crest's y at pixel x, in pixels, for a picture of the given size.
    MountainRange(int width, int height, const std::function<float(float)>& profile, Style style);

    const Skyline& edge() const { return edge_; }
    // Colour at pixel (x, y) inside the range, before atmospheric haze.
    Rgb color(int x, int y) const;

private:
    float terrain(float u, float v) const;

    float h_;
    Style style_;
    Noise noise_;
    Skyline edge_;
};

} // namespace duet::resgen
