#pragma once

#include "resources/generator/ColorMath.h"

#include <array>
#include <string>
#include <vector>

namespace duet::resgen {

// The knobs a colourist turns, in the order the grade applies them. The defaults leave a
// colour exactly as it is, so a look states only what it changes.
struct GradeSettings {
    bool invert = false;
    Rgb gamma{1, 1, 1}; // per-channel power: below 1 brightens
    float contrast = 0; // S-curve strength, -1 (flatter) to 1 (punchier)
    bool mono = false;  // luminance only, then multiplied by monoTint
    Rgb monoTint{1, 1, 1};
    float saturation = 1;       // around luminance
    Rgb gain{1, 1, 1};          // multiplies
    Rgb lift{0, 0, 0};          // added, fading out towards white
    Rgb shadowTint{0, 0, 0};    // added, weighted by darkness
    Rgb highlightTint{0, 0, 0}; // added, weighted by brightness
    float fade = 0;             // raises black towards grey, the washed-out print
};

// One colour look: the lookup-table picture's file name and the grade it bakes in.
class LookGrade {
public:
    LookGrade(std::string fileName, GradeSettings settings);

    const std::string& fileName() const { return fileName_; }
    // Maps a colour whose channels are each one of `levels` evenly spaced steps of 0..1.
    Rgb apply(int red, int green, int blue) const;

    // The editor's 23 looks in catalogue order, "Original.jpg" first.
    static const std::vector<LookGrade>& all();

    static constexpr int kLevels = 64;

private:
    // The tables make the per-channel power free: input channels only take kLevels values.
    std::array<std::array<float, kLevels>, 3> curve_;
    std::string fileName_;
    GradeSettings settings_;
};

} // namespace duet::resgen
