#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/ExportPreset.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duet::cli {

// The video subcommands, one file each; `duet-cli video` picks one by its first word.
int runVideoBlend(const std::vector<std::string>& words);
int runVideoMerge(const std::vector<std::string>& words);
int runVideoConvert(const std::vector<std::string>& words);
int runVideoFrame(const std::vector<std::string>& words);
int runVideoStill(const std::vector<std::string>& words);
int runVideoInfo(const std::vector<std::string>& words);

class Arguments;

// --quality low|medium|high (default high) as an export preset.
ExportPreset qualityPreset(const Arguments& args);
// A picture as a movie with the silent track, converted at the preset, copied to `output`.
void writeStillMovie(const ImagePtr& picture, ExportPreset preset,
                     const std::filesystem::path& output);
// Runs the MP4 converter on a movie and copies its result to `output`.
void convertAndDeliver(const std::filesystem::path& movie, ExportPreset preset,
                       const std::filesystem::path& output);

// Shared by the video subcommands.
class VideoJob {
public:
    // Opens a movie that must have a video track, or throws Failure naming the file.
    static AssetPtr openMovie(const std::string& path);
    // Throws Failure unless `output`'s folder exists, before any long work starts.
    static void checkOutputFolder(const std::filesystem::path& output);
    // Runs the main queue until `finished` holds, drawing a progress bar from `progress`
    // (0 to 1) on stderr when it is a terminal; a negative progress draws nothing.
    static void wait(const std::function<bool()>& finished,
                     const std::function<double()>& progress);
    // Sets `done` from whichever thread a completion runs on and wakes the main queue, so
    // that wait() sees it at once rather than at its next progress tick.
    static void finish(std::atomic<bool>& done);
    // Copies a finished movie to the user's output; the old output survives a failure.
    static void deliver(const std::filesystem::path& movie, const std::filesystem::path& output);
    // Throws Failure with the error's description when there is one.
    static void check(const std::optional<Error>& error);
};

} // namespace duet::cli
