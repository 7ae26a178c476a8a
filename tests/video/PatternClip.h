#pragma once

// Clips whose every region differs from its neighbours, so a crop or a look that lands in
// the wrong place shows, and helpers to compare pictures loosely (the encoder is lossy).

#include "ClipFactory.h"
#include "platform/media/ImageGenerator.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace duet::test {

struct PatternSpec {
    int width = 64, height = 48;
    double seconds = 0.2;
    std::optional<AffineTransform> preferredTransform;
    MediaTime frameDuration = MediaTime(1, 30);
};

// 16 x 16 blocks, each its own saturated colour.
inline Bitmap patternPicture(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int bx = x / 16, by = y / 16;
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(40 + 70 * (bx % 4));
            p[1] = uint8_t(30 + 90 * (by % 3));
            p[2] = uint8_t(((bx + by) % 2) ? 220 : 40);
            p[3] = 255;
        }
    return b;
}

inline Status writePatternClip(const std::filesystem::path& path, const PatternSpec& recipe) {
    ClipSpec clip;
    clip.width = recipe.width;
    clip.height = recipe.height;
    clip.seconds = recipe.seconds;
    clip.preferredTransform = recipe.preferredTransform;
    clip.frameDuration = recipe.frameDuration;
    return writeClipOf(path, patternPicture(recipe.width, recipe.height), clip, 10);
}

// The frame at a time, upright when asked; an empty bitmap when it cannot be read.
inline Bitmap frameOf(const std::filesystem::path& movie, double seconds, bool upright) {
    auto asset = Asset::open(movie);
    if (!asset) return Bitmap();
    ImageGenerator generator(*asset);
    generator.appliesPreferredTrackTransform = upright;
    auto frame = generator.copyImage(MediaTime::fromSeconds(seconds, 600));
    return frame ? std::move(*frame) : Bitmap();
}

// The mean absolute difference over the colour channels of `b` and the region of `a` at
// (x0, y0) of b's size; 255 when the region does not fit.
inline double meanDifference(const Bitmap& a, int x0, int y0, const Bitmap& b) {
    if (b.isEmpty() || x0 < 0 || y0 < 0 || x0 + b.width() > a.width() ||
        y0 + b.height() > a.height())
        return 255;
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            for (int k = 0; k < 3; ++k)
                sum += std::abs(int(a.row(y0 + y)[4 * (x0 + x) + k]) - int(b.row(y)[4 * x + k]));
    return sum / (3.0 * b.width() * b.height());
}

} // namespace duet::test
