#include "platform/media/ExportSession.h"

#include "platform/base/Files.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/BlockingQueue.h"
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

// Divides rounding up, so a partly filled last frame is still shown: 1 second at 1001/30000 per
// frame is 29.97, giving 30 frames. The products are 128 bits wide because two 64-bit factors
// could overflow. Both arguments must be positive, which render() checks first.
int64_t frameCount(const MediaTime& duration, const MediaTime& frameDuration) {
    __int128 num = __int128(duration.value()) * frameDuration.timescale();
    __int128 den = __int128(duration.timescale()) * frameDuration.value();
    return int64_t((num + den - 1) / den);
}

// Frames drawn ahead of the encoder. A frame's drawing time varies (the pool it filters on
// is shared with the encoder's own threads), so a few frames in hand keep the encoder from
// waiting on a slow one.
constexpr size_t kFramesAhead = 3;

// The work of one export: the frames, the mixer and the writer, frame by frame.
class ExportRun {
public:
    // The encoder copies what it keeps, so canvases for the frames in hand, the one being
    // encoded and the one being drawn serve every frame.
    ExportRun(const Composition& composition, const VideoComposition& vc, Size output)
        : frames_(composition, vc, output, MediaTime::zero(), int(kFramesAhead) + 2),
          mixer_(composition) {}

    bool hasAudio() const { return mixer_.hasAudio(); }
    // The encoder copies what it keeps, so the renderer's one canvas serves every frame.
    Result<YuvFrame> frameAt(const MediaTime& t) { return frames_.frameAt(t); }

    // `untilSample` is an absolute position on the mix timeline, not a count; only the part beyond
    // the mixer's position is produced. A target already reached is a successful no-op.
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

// Draws the frames of an export in order on a thread of its own, up to kFramesAhead
// ahead of whoever takes them. A frame that fails to draw is the last one handed over.
class FrameDrawer {
public:
    FrameDrawer(ExportRun& job, const MediaTime& frameDuration, int64_t frames)
        : thread_([this, &job, frameDuration, frames] {
              for (int64_t k = 0; k < frames; ++k) {
                  auto frame =
                      job.frameAt(MediaTime(k * frameDuration.value(), frameDuration.timescale()));
                  bool failed = !frame;
                  if (!drawn_.push(std::move(frame)) || failed) break;
              }
          }) {}
    // Stops the drawing, when the export ends early, once the frame in hand is done.
    ~FrameDrawer() {
        drawn_.close();
        thread_.join();
    }
    FrameDrawer(const FrameDrawer&) = delete;
    FrameDrawer& operator=(const FrameDrawer&) = delete;

    Result<YuvFrame> next() {
        auto frame = drawn_.pop();
        if (!frame) return mediaError(kMediaInvalidArgument, "the frames stopped coming");
        return std::move(*frame);
    }

private:
    BlockingQueue<Result<YuvFrame>> drawn_{kFramesAhead};
    std::thread thread_;
};

} // namespace

std::filesystem::path partialPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter = 0;
    // For movie.mp4 this gives a name like .movie.mp4.partial-123-0.mp4. The process id separates
    // processes and the counter separates exports within one. Staying in the output's directory
    // lets the final step be a rename instead of a copy.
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
    // The atomic exchange lets just one caller through, even when two threads call at once.
    if (started_.exchange(true)) return;
    completion_ = std::move(completion);
    status_ = ExportStatus::Waiting;
    // The captured shared pointer keeps the session alive until finish() returns, even if the
    // caller drops its own. The session must therefore already be owned by a shared_ptr, as make()
    // arranges.
    std::thread([self = shared_from_this()] { self->finish(self->run()); }).detach();
}

Status ExportSession::run() {
    status_ = ExportStatus::Exporting;
    if (outputPath_.empty()) return mediaError(kMediaCannotWrite, "no output file was given");
    std::error_code ec;
    // This early check saves rendering a whole movie for nothing; the rename below has the final
    // say.
    if (std::filesystem::exists(outputPath_, ec))
        return mediaError(kMediaCannotWrite, "a file is in the way at " + outputPath_.string());
    auto partial = partialPathFor(outputPath_);
    Status rendered = render(partial);
    // Catches a cancel that arrived after the last check in the frame loop, before the file gets
    // its final name.
    if (rendered && cancelled_) rendered = mediaError(kMediaCancelled, "the export was cancelled");
    if (rendered) {
        // The file may have appeared while the movie was made; it is never replaced.
        if (Status moved = renameWithoutReplacing(partial, outputPath_); !moved)
            rendered = mediaError(kMediaCannotWrite, moved.error().description);
    }
    // The writer is local to render() and so already destroyed here. The error_code form keeps a
    // failed removal from throwing or hiding the real outcome.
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
    // Frames are decoded, drawn and filtered ahead on the drawer's thread, and each frame's
    // sound is mixed and encoded beside it, so the video encoder, whose speed is the
    // export's, never waits for either. The drawing starts before the encoder is set up,
    // which takes a while, as does the first frame of a look (its table is made then).
    int64_t frames = frameCount(duration, vc.frameDuration);
    FrameDrawer drawer(job, vc.frameDuration, frames);
    auto writer = MovieWriter::create(partial, settings);
    if (!writer) return writer.error();

    int64_t totalSamples = std::llround(duration.seconds() * kMixSampleRate);
    for (int64_t k = 0; k < frames; ++k) {
        auto frame = drawer.next();
        if (cancelled_) return mediaError(kMediaCancelled, "the export was cancelled");
        if (!frame) return frame.error();
        double end = double(k + 1) * vc.frameDuration.seconds();
        int64_t until = std::min<int64_t>(totalSamples, std::llround(end * kMixSampleRate));
        std::future<Status> sound;
        if (job.hasAudio())
            sound = std::async(std::launch::async,
                               [&job, &writer, until] { return job.mixAudio(until, **writer); });
        Status s = (*writer)->writeVideo(*frame, k);
        Status mixed = sound.valid() ? sound.get() : success();
        if (!s) return s;
        if (!mixed) return mixed;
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
            // The error is stored before the status changes, so whoever sees Failed or Cancelled
            // also finds the error.
            error_ = outcome.error();
        }
        // A cancel that comes too late to stop the rename still ends as Completed, because the
        // flag is consulted only for an unsuccessful outcome.
        status_ = cancelled_ ? ExportStatus::Cancelled : ExportStatus::Failed;
    }
    // Moving the callback out releases whatever it captured once it has run; a callback holding
    // this session would otherwise keep it alive forever.
    auto completion = std::move(completion_);
    if (completion) completion();
}

} // namespace duet
