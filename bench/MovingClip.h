#pragma once

// 1080p clips whose picture moves every frame, so a decoder does real work: what the player
// and video editor benchmarks play.

#include "platform/media/MovieWriter.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace duet::bench {

constexpr int kClipWidth = 1920, kClipHeight = 1080;
constexpr double kClipRate = 30;

// A textured picture that moves every frame. The waves are read from tables of one period
// of input each, so writing a long clip does not take longer than playing it.
inline YuvFrame movingFrame(int k, int seed) {
    std::vector<uint8_t> across(size_t(kClipWidth + 4 * k)), down(size_t(kClipHeight + 3 * k));
    for (size_t i = 0; i < across.size(); ++i)
        across[i] = uint8_t(255 * (std::sin(double(i) * 0.01 + seed) * 0.5 + 0.5));
    for (size_t i = 0; i < down.size(); ++i)
        down[i] = uint8_t(255 * (std::cos((double(i) - 3.0 * k) * 0.013 - seed) * 0.5 + 0.5));
    Bitmap b(kClipWidth, kClipHeight);
    for (int y = 0; y < kClipHeight; ++y) {
        uint8_t* p = b.row(y);
        const uint8_t green = down[size_t(y + 3 * k)];
        for (int x = 0; x < kClipWidth; ++x, p += 4) {
            p[0] = across[size_t(x + 4 * k)], p[1] = green;
            p[2] = uint8_t((x * 7 + y * 3 + k * 5 + seed * 50) & 255), p[3] = 255;
        }
    }
    return *yuvFromBitmap(b);
}

// A 1080p30 H.264 clip of `frames` moving frames in the temporary folder, named after the
// program, the process and the seed; the caller removes it.
inline std::filesystem::path writeMovingClip(const std::string& program, int seed, int frames) {
    auto path = std::filesystem::temp_directory_path() /
                ("duet-bench-" + program + "-" + std::to_string(getpid()) + "-" +
                 std::to_string(seed) + ".mp4");
    MovieSettings settings;
    settings.width = kClipWidth;
    settings.height = kClipHeight;
    settings.frameDuration = MediaTime(1, int32_t(kClipRate));
    settings.x264Preset = "veryfast";
    settings.crf = 20;
    auto writer = MovieWriter::create(path, settings);
    for (int k = 0; k < frames; ++k)
        (void)(*writer)->writeVideo(movingFrame(k, seed), k);
    (void)(*writer)->finish();
    return path;
}

} // namespace duet::bench
