#include "platform/media/ExportSession.h"

#include "platform/base/Files.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/FrameRenderer.h"
#include "platform/media/MediaError.h"

#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

namespace duet {
namespace {

int64_t frameCount(const MediaTime& duration, const MediaTime& frameDuration) {
    __int128 num = __int128(duration.value()) * frameDuration.timescale();
    __int128 den = __int128(duration.timescale()) * frameDuration.value();
    return int64_t((num + den - 1) / den);
}

// The work of one export: the frames, the mixer and the writer, frame by frame.
class ExportRun {
public:
    ExportRun(const Composition& composition, const VideoComposition& vc, Size output)
        : frames_(composition, vc, output), mixer_(composition) {}

    bool hasAudio() const { return mixer_.hasAudio(); }
    // The encoder copies what it keeps, so the renderer's two canvases, taking turns, serve
    // every frame: one is encoded while the next is drawn on the other.
    Result<YuvFrame> frameAt(const MediaTime& t) { return frames_.frameAt(t); }

    Status mixAudio(int64_t untilSample, MovieWriter& writer) {
        if (!mixer_.hasAudio() || untilSample <= mixer_.position()) return success();
        Status s = mixer_.mix(size_t(untilSample - mixer_.position()), samples_);
        if (!s) return s;
        return writer.writeAudio(samples_.data(), samples_.size() / kMixChannels);
    }

private:
    FrameRenderer frames_;
    AudioMixer mixer_;
    std::vector<float> samples_;
};

} // namespace

std::filesystem::path partialPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter = 0;
    std::string name = "." + path.filename().string() + ".partial-" + std::to_string(getpid()) +
                       "-" + std::to_string(counter++) + path.extension().string();
    return path.parent_path() / name;
}

ExportSession::ExportSession(Composition composition, ExportPreset preset)
    : composition_(std::move(composition)), preset_(preset) {}

std::shared_ptr<ExportSession> ExportSession::make(Composition composition, ExportPreset preset) {
    return std::make_shared<ExportSession>(std::move(composition), preset);
}

Result<std::shared_ptr<ExportSession>> ExportSession::make(const AssetPtr& asset,
                                                           ExportPreset preset) {
    if (!asset || !asset->firstTrack(MediaType::Video))
        return mediaError(kMediaNoVideoTrack, "the movie has no video track");
    return make(Composition::ofAsset(asset), preset);
}

std::optional<Error> ExportSession::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

void ExportSession::exportAsynchronously(std::function<void()> completion) {
    if (started_.exchange(true)) return;
    completion_ = std::move(completion);
    status_ = ExportStatus::Waiting;
    std::thread([self = shared_from_this()] { self->finish(self->run()); }).detach();
}

Status ExportSession::run() {
    status_ = ExportStatus::Exporting;
    if (outputPath_.empty()) return mediaError(kMediaCannotWrite, "no output file was given");
    std::error_code ec;
    if (std::filesystem::exists(outputPath_, ec))
        return mediaError(kMediaCannotWrite, "a file is in the way at " + outputPath_.string());
    auto partial = partialPathFor(outputPath_);
    Status rendered = render(partial);
    if (rendered && cancelled_) rendered = mediaError(kMediaCancelled, "the export was cancelled");
    if (rendered) {
        // The file may have appeared while the movie was made; it is never replaced.
        if (Status moved = renameWithoutReplacing(partial, outputPath_); !moved)
            rendered = mediaError(kMediaCannotWrite, moved.error().description);
    }
    if (!rendered) std::filesystem::remove(partial, ec);
    return rendered;
}

Status ExportSession::render(const std::filesystem::path& partial) {
    if (composition_.tracksWithMediaType(MediaType::Video).empty())
        return mediaError(kMediaEmptyComposition, "the composition has no video track");
    MediaTime duration = composition_.duration();
    if (!(duration > MediaTime::zero()))
        return mediaError(kMediaEmptyComposition, "the composition is empty");
    VideoComposition vc =
        videoComposition_ ? *videoComposition_ : VideoComposition::showingFirstTrack(composition_);
    if (vc.renderSize.isEmpty() || vc.renderSize.width > 16384 || vc.renderSize.height > 16384)
        return mediaError(kMediaInvalidArgument, "the render size is invalid");
    if (!vc.frameDuration.isNumeric() || vc.frameDuration.value() <= 0)
        return mediaError(kMediaInvalidArgument, "the frame duration is invalid");

    ExportPresetSettings preset = settingsForPreset(preset_);
    Size output = preset.outputSize(vc.renderSize);
    ExportRun job(composition_, vc, output);
    MovieSettings settings;
    settings.width = int(output.width);
    settings.height = int(output.height);
    settings.frameDuration = vc.frameDuration;
    settings.x264Preset = preset.x264Preset;
    settings.crf = preset.crf;
    settings.audioBitRate = preset.audioBitRate;
    settings.hasAudio = job.hasAudio();
    settings.fileType = fileType_;
    settings.fastStart = fastStart_;
    auto writer = MovieWriter::create(partial, settings);
    if (!writer) return writer.error();

    int64_t frames = frameCount(duration, vc.frameDuration);
    int64_t totalSamples = std::llround(duration.seconds() * kMixSampleRate);
    // The next frame is decoded, drawn and filtered on a worker while the encoder takes this
    // one, so neither waits for the other. A pending frame is waited for on every way out.
    auto draw = [&job, &vc](int64_t k) {
        MediaTime t(k * vc.frameDuration.value(), vc.frameDuration.timescale());
        return std::async(std::launch::async, [&job, t] { return job.frameAt(t); });
    };
    std::future<Result<YuvFrame>> next = draw(0);
    for (int64_t k = 0; k < frames; ++k) {
        auto frame = next.get();
        if (cancelled_) return mediaError(kMediaCancelled, "the export was cancelled");
        if (!frame) return frame.error();
        if (k + 1 < frames) next = draw(k + 1);
        Status s = (*writer)->writeVideo(*frame, k);
        if (s) {
            double end = double(k + 1) * vc.frameDuration.seconds();
            s = job.mixAudio(std::min<int64_t>(totalSamples, std::llround(end * kMixSampleRate)),
                             **writer);
        }
        if (!s) return s;
        progress_ = double(k + 1) / double(frames);
    }
    return (*writer)->finish();
}

void ExportSession::finish(Status outcome) {
    if (outcome) {
        progress_ = 1.0;
        status_ = ExportStatus::Completed;
    } else {
        {
            std::lock_guard lock(errorMutex_);
            error_ = outcome.error();
        }
        status_ = cancelled_ ? ExportStatus::Cancelled : ExportStatus::Failed;
    }
    auto completion = std::move(completion_);
    if (completion) completion();
}

} // namespace duet
