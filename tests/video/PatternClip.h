#pragma once

// Clips whose every region differs from its neighbours, so a crop or a look that lands in
// the wrong place shows, and helpers to compare pictures loosely (the encoder is lossy).

#include "platform/media/ImageGenerator.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/YuvFrame.h"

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
    MovieSettings settings;
    settings.width = recipe.width;
    settings.height = recipe.height;
    settings.frameDuration = recipe.frameDuration;
    settings.x264Preset = "ultrafast";
    settings.crf = 10;
    settings.hasAudio = false;
    settings.preferredTransform = recipe.preferredTransform;
    auto writer = MovieWriter::create(path, settings);
    if (!writer) return writer.error();
    auto frame = yuvFromBitmap(patternPicture(recipe.width, recipe.height));
    if (!frame) return frame.error();
    int64_t frames = std::llround(recipe.seconds / recipe.frameDuration.seconds());
    for (int64_t k = 0; k < frames; ++k)
        if (Status s = (*writer)->writeVideo(*frame, k); !s) return s;
    return (*writer)->finish();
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
