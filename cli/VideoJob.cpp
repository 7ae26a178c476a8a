#include "cli/VideoJob.h"

#include "cli/Command.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/base/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace duet::cli {
namespace {

void drawBar(double progress) {
    constexpr int width = 30;
    // Adding 0.5 rounds to the nearest cell: 0.25 gives int(8.0), so 8 of 30.
    int filled = int(progress * width + 0.5);
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), ' ').c_str(), int(progress * 100 + 0.5));
    std::fflush(stderr);
}

} // namespace

AssetPtr VideoJob::openMovie(const std::string& path) {
    auto asset = Asset::open(path);
    if (!asset) throw Failure(asset.error().description);
    if (!(*asset)->firstTrack(MediaType::Video)) throw Failure("no video track in " + path);
    return *asset;
}

void VideoJob::checkOutputFolder(const std::filesystem::path& output) {
    // Made absolute first, because a bare name such as out.mp4 has an empty parent path.
    std::filesystem::path folder = std::filesystem::absolute(output).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw Failure("the output folder " + folder.string() + " does not exist");
}

void VideoJob::wait(const std::function<bool()>& finished,
                    const std::function<double()>& progress) {
    // Null when the main queue is not a RunLoop; the loop below then just yields and polls.
    auto loop = std::dynamic_pointer_cast<RunLoop>(currentMainQueue());
    bool bar = isatty(fileno(stderr));
    while (!finished()) {
        // The 100 ms limit lets the bar move while the job is still running.
        if (loop)
            loop->runUntil(finished, std::chrono::milliseconds(100));
        else
            std::this_thread::yield();
        if (bar && progress() >= 0) drawBar(progress());
    }
    // Closes the bar at 100% even for a failed job; callers look at the error afterwards.
    if (bar && progress() >= 0) {
        drawBar(1.0);
        std::fputc('\n', stderr);
    }
}

void VideoJob::finish(std::atomic<bool>& done) {
    done = true;
    mainQueue().async([] {});
}

void VideoJob::deliver(const std::filesystem::path& movie, const std::filesystem::path& output) {
    std::error_code ec;
    if (std::filesystem::equivalent(movie, output, ec)) return;
    Status copied = copyFileAtomically(movie, output);
    if (!copied) throw Failure(copied.error().description);
}

void VideoJob::check(const std::optional<Error>& error) {
    if (error) throw Failure(error->description);
}

} // namespace duet::cli
