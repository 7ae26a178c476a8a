#pragma once

// Small movies made by the tests themselves: a solid colour with a marker in the top-left
// quarter (so turns and flips show), an optional tone, an optional display matrix.

#include "platform/media/AudioTrackReader.h"
#include "platform/media/MovieWriter.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

namespace duet::test {

struct ClipSpec {
    int width = 64, height = 48;
    double seconds = 1;
    std::array<uint8_t, 3> colour{200, 40, 40};
    std::optional<std::array<uint8_t, 3>> marker; // fills the top-left quarter
    bool audio = false;
    double toneHz = 440; // 0 for silence
    std::optional<AffineTransform> preferredTransform;
    MediaTime frameDuration = MediaTime(1, 30);
};

inline Bitmap clipPicture(const ClipSpec& recipe) {
    Bitmap b(recipe.width, recipe.height);
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x) {
            bool inMarker = recipe.marker && x < recipe.width / 2 && y < recipe.height / 2;
            const auto& c = inMarker ? *recipe.marker : recipe.colour;
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return b;
}

// A clip that shows one picture for the recipe's length (its size, timing and matrix), with
// the recipe's tone when it asks for sound. A lower crf keeps fine patterns sharper.
inline Status writeClipOf(const std::filesystem::path& path, const Bitmap& picture,
                          const ClipSpec& recipe, int crf = 12) {
    MovieSettings settings;
    settings.width = recipe.width;
    settings.height = recipe.height;
    settings.frameDuration = recipe.frameDuration;
    settings.x264Preset = "ultrafast";
    settings.crf = crf;
    settings.hasAudio = recipe.audio;
    settings.preferredTransform = recipe.preferredTransform;
    auto writer = MovieWriter::create(path, settings);
    if (!writer) return writer.error();
    auto frame = yuvFromBitmap(picture);
    if (!frame) return frame.error();
    int64_t frames = std::llround(recipe.seconds / recipe.frameDuration.seconds());
    for (int64_t k = 0; k < frames; ++k) {
        Status s = (*writer)->writeVideo(*frame, k);
        if (!s) return s;
    }
    if (recipe.audio) {
        size_t n = size_t(std::llround(recipe.seconds * kMixSampleRate));
        std::vector<float> samples(n * kMixChannels);
        for (size_t i = 0; i < n; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                float(0.3 * std::sin(2 * M_PI * recipe.toneHz * double(i) / kMixSampleRate));
        Status s = (*writer)->writeAudio(samples.data(), n);
        if (!s) return s;
    }
    return (*writer)->finish();
}

inline Status writeClip(const std::filesystem::path& path, const ClipSpec& recipe) {
    return writeClipOf(path, clipPicture(recipe), recipe);
}

// The grey level of frame k in a counting clip: a player or reader can tell which frame
// it shows from any pixel.
inline uint8_t countingGrey(int64_t frame) {
    return uint8_t(16 + 6 * (frame % 38));
}

// A silent clip of the recipe's size and timing whose frame k is all countingGrey(k).
inline Status writeCountingClip(const std::filesystem::path& path, const ClipSpec& recipe) {
    MovieSettings settings;
    settings.width = recipe.width;
    settings.height = recipe.height;
    settings.frameDuration = recipe.frameDuration;
    settings.x264Preset = "ultrafast";
    settings.crf = 4;
    auto writer = MovieWriter::create(path, settings);
    if (!writer) return writer.error();
    int64_t frames = std::llround(recipe.seconds / recipe.frameDuration.seconds());
    for (int64_t k = 0; k < frames; ++k) {
        ClipSpec grey = recipe;
        grey.colour = {countingGrey(k), countingGrey(k), countingGrey(k)};
        auto frame = yuvFromBitmap(clipPicture(grey));
        if (!frame) return frame.error();
        Status s = (*writer)->writeVideo(*frame, k);
        if (!s) return s;
    }
    return (*writer)->finish();
}

// The mean of a channel over a rectangle of an RGBA picture.
inline double meanChannel(const Bitmap& b, int channel, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += b.row(y)[4 * x + channel];
    return sum / double((x1 - x0) * (y1 - y0));
}

} // namespace duet::test
