#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>

namespace duet::resgen {

// The splash blur's thirty shapes: circles, hearts, stars, flowers, ink splats with their
// droplets, clouds, drops and more. Each shape n has a mask (white where the sharp photo
// shows) and a border (a white band just inside the same edge, so the mask never clips it
// away), both from one signed distance so they always match.
class SplashShapeRenderer {
public:
    static constexpr int count = 30;
    // "s<n>-border.png" or "s<n>-mask.png".
    static std::string fileName(int number, bool mask);
    // What shape n is, as a person would say it ("Heart", "Ink splat 3"), from the same
    // table that draws it; empty outside 1 to 30.
    static std::string name(int number);
    // The resource that carries the thirty names to the screen, one a line in shape order.
    static constexpr const char* namesFileName = "SplashShapeNames.txt";
    static std::string namesText();

    // Shape 1 to 30 on a square picture of `size` pixels.
    explicit SplashShapeRenderer(int number, int size = 300);

    Bitmap mask() const;
    Bitmap border() const;
    // Signed distance in pixels at a pixel centre (negative inside).
    float distance(float px, float py) const;

private:
    int number_;
    int size_;
};

} // namespace duet::resgen
