/*
 * Makes a movie from pictures and sounds by converting the pictures to frames of one size, joining
 * the sounds in a composition, and writing both in step, frame by frame. The length of the sound
 * sets the number of frames, and that number decides how long each picture stays. The movie is
 * written to a partial path and renamed once finished, so a failure during writing leaves an
 * earlier movie at the output path untouched.
 */
#include "platform/media/StillVideoGenerator.h"

#include "platform/base/Files.h"
#include "platform/media/AudioMixer.h"
#include "platform/media/ExportSession.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace duet {
namespace {

constexpr double kMaxSide = 1920;
const MediaTime kFrameDuration(1, 30);

Size movieSize(const Bitmap& first) {
    // Never enlarges, and rounds down to even: 3840 x 2162 is halved to 1920 x 1081 and becomes
    // 1920 x 1080. The floor of 2 keeps a very long, thin picture from losing a side altogether.
    double scale = std::min({1.0, kMaxSide / first.width(), kMaxSide / first.height()});
    auto even = [](double v) { return std::max(2.0, 2 * std::floor(v / 2)); };
    return {even(first.width() * scale), even(first.height() * scale)};
}

// The sound files one after another from time zero.
Result<Composition> soundTrack(const std::vector<std::filesystem::path>& audioFiles) {
    Composition composition;
    int track = composition.addTrack(MediaType::Audio);
    MediaTime cursor = MediaTime::zero();
    for (const auto& file : audioFiles) {
        auto asset = Asset::open(file);
        if (!asset) return asset.error();
        auto audio = (*asset)->firstTrack(MediaType::Audio);
        if (!audio) return mediaError(kMediaCannotOpen, "no sound in " + file.string());
        // The range is the whole file's duration, not the audio track's own, and the next file
        // starts where it ends.
        MediaTimeRange range(MediaTime::zero(), (*asset)->duration());
        Status s = composition.insertTimeRange(track, range, *asset, audio->trackID, cursor);
        if (!s) return s.error();
        cursor = cursor + range.duration;
    }
    return composition;
}

// Converts every picture before any writing starts, so one bad picture fails the whole movie
// early. All the converted frames are in memory together.
Result<std::vector<YuvFrame>> framesOf(const std::vector<ImagePtr>& images) {
    std::vector<YuvFrame> frames;
    Size size;
    for (const auto& image : images) {
        auto upright = image ? image->uprightBitmap() : nullptr;
        if (!upright || upright->isEmpty())
            return mediaError(kMediaInvalidArgument, "a picture has no pixels");
        if (upright->width() < 2 || upright->height() < 2)
            return mediaError(kMediaInvalidArgument,
                              "a picture of " + std::to_string(upright->width()) + " x " +
                                  std::to_string(upright->height()) +
                                  " pixels is too small for a movie, which needs 2 x 2");
        // The first picture fixes the size, and later ones are converted to it whatever their own,
        // because the movie has a single width and height.
        if (frames.empty()) size = movieSize(*upright);
        auto frame = yuvFromBitmap(*upright, int(size.width), int(size.height));
        if (!frame) return frame.error();
        frames.push_back(std::move(frame.value()));
    }
    if (frames.empty()) return mediaError(kMediaInvalidArgument, "no pictures to show");
    return frames;
}

} // namespace

StillVideoGenerator& StillVideoGenerator::shared() {
    static StillVideoGenerator generator;
    return generator;
}

void StillVideoGenerator::generate(std::vector<ImagePtr> images,
                                   std::vector<std::filesystem::path> audioFiles, int,
                                   Progress progress, Outcome outcome) {
    // The thread is detached and may outlive the caller, so it takes its inputs by move and
    // captures nothing by reference.
    std::thread([images = std::move(images), audioFiles = std::move(audioFiles),
                 progress = std::move(progress), outcome = std::move(outcome)] {
        std::filesystem::path output = Files::temp() / "StillVideo.mp4";
        Status s = write(images, audioFiles, output, progress);
        if (outcome) outcome(s ? Result<std::filesystem::path>(output) : s.error());
    }).detach();
}

Status StillVideoGenerator::write(const std::vector<ImagePtr>& images,
                                  const std::vector<std::filesystem::path>& audioFiles,
                                  const std::filesystem::path& output, const Progress& progress) {
    auto frames = framesOf(images);
    if (!frames) return frames.error();
    auto sound = soundTrack(audioFiles);
    if (!sound) return sound.error();
    // Without sound files the sound has no length, and the pictures then share one second.
    MediaTime length = std::max(sound->duration(), MediaTime(1, 1));

    AudioMixer mixer(*sound);
    MovieSettings settings;
    settings.width = frames->front().width();
    settings.height = frames->front().height();
    settings.frameDuration = kFrameDuration;
    settings.hasAudio = mixer.hasAudio();
    settings.fastStart = true;
    auto partial = partialPathFor(output);
    auto writer = MovieWriter::create(partial, settings);
    if (!writer) return writer.error();

    // A part of a frame at the end gets a whole one: 1.01 seconds is 30.3 frames, so 31 are
    // written. The small subtraction keeps a rounding error just above a whole number from adding
    // a frame.
    int64_t count = std::max<int64_t>(1, std::llround(std::ceil(length.seconds() * 30 - 1e-9)));
    int64_t totalSamples = std::llround(length.seconds() * kMixSampleRate);
    std::vector<float> samples;
    Status s = success();
    for (int64_t k = 0; k < count && s; ++k) {
        // Spreads the pictures evenly: with 3 pictures and 30 frames, frames 0 to 9 show the first
        // and 10 to 19 the second. With more pictures than frames, some are skipped.
        size_t picture = size_t(k * int64_t(frames->size()) / count);
        s = (*writer)->writeVideo((*frames)[picture], k);
        // Each frame's sound ends at a point counted from zero, so rounding does not add up over a
        // long movie. The limit stops the sound at its own length when the last frame reaches past
        // it.
        int64_t until =
            std::min<int64_t>(totalSamples, std::llround((k + 1) * kMixSampleRate / 30.0));
        if (s && mixer.hasAudio() && until > mixer.position()) {
            s = mixer.mix(size_t(until - mixer.position()), samples);
            // The buffer holds two floats for each sample position, hence the halving.
            if (s) s = (*writer)->writeAudio(samples.data(), samples.size() / 2);
        }
        // Reaches 1 after the last frame, while finishing and renaming are still to come.
        if (progress) progress(double(k + 1) / double(count));
    }
    if (s) s = (*writer)->finish();
    // Lets go of the writer before its file is renamed or removed.
    writer->reset();
    std::error_code ec;
    if (s) std::filesystem::rename(partial, output, ec);
    if (s && ec)
        s = mediaError(kMediaCannotWrite, "cannot move the movie into place: " + ec.message());
    // Also reached when the rename failed. It reuses `ec`, so the message above has to be built
    // first.
    if (!s) std::filesystem::remove(partial, ec);
    return s;
}

} // namespace duet
