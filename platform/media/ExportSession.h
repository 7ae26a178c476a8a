#pragma once

#include "platform/base/Error.h"
#include "platform/media/Composition.h"
#include "platform/media/ExportPreset.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoComposition.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace duet {

// The numbering of the phone's export status.
enum class ExportStatus {
    Unknown = 0,
    Waiting = 1,
    Exporting = 2,
    Completed = 3,
    Failed = 4,
    Cancelled = 5
};

// Renders a composition into a movie file on its own worker threads: one decoder thread per
// video track feeding the compositor, which feeds the encoder (itself threaded). The file
// is written beside the output under a temporary name and renamed when complete, so a
// failed or cancelled export leaves nothing behind. An existing file at the output makes
// the export fail, as on the phone: callers remove the old file first.
class ExportSession : public std::enable_shared_from_this<ExportSession> {
public:
    static std::shared_ptr<ExportSession> make(Composition composition, ExportPreset preset);
    // An export of a whole file. Error (domain "Media"): kMediaNoVideoTrack when the asset
    // has no video track.
    static Result<std::shared_ptr<ExportSession>> make(const AssetPtr& asset, ExportPreset preset);

    void setOutputPath(std::filesystem::path path) { outputPath_ = std::move(path); }
    void setOutputFileType(MovieFileType type) { fileType_ = type; }
    void setShouldOptimizeForNetworkUse(bool on) { fastStart_ = on; }
    // Without one, the first video track is shown upright at its oriented size.
    void setVideoComposition(VideoComposition vc) { videoComposition_ = std::move(vc); }
    const std::filesystem::path& outputPath() const { return outputPath_; }

    // Starts the export; the completion runs once, on the export's thread, after the
    // status is final. Calling it twice does nothing the second time.
    void exportAsynchronously(std::function<void()> completion);
    // Stops the export soon; it ends with the status Cancelled unless it had finished.
    void cancel() { cancelled_ = true; }

    ExportStatus status() const { return status_; }
    std::optional<Error> error() const;
    // 0 to 1, for progress bars.
    double progress() const { return progress_; }

    ExportSession(Composition composition, ExportPreset preset);

private:
    Status run();
    Status render(const std::filesystem::path& partial);
    void finish(Status outcome);

    Composition composition_;
    ExportPreset preset_;
    std::filesystem::path outputPath_;
    MovieFileType fileType_ = MovieFileType::MPEG4;
    bool fastStart_ = false;
    std::optional<VideoComposition> videoComposition_;
    std::atomic<ExportStatus> status_ = ExportStatus::Unknown;
    std::atomic<double> progress_ = 0;
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> started_ = false;
    mutable std::mutex errorMutex_;
    std::optional<Error> error_;
    std::function<void()> completion_;
};

// A name beside `path` for a file being written, unlikely to meet another one.
std::filesystem::path partialPathFor(const std::filesystem::path& path);

} // namespace duet
