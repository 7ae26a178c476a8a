// How many frames per second the movie player sustains, as a ratio to the clip's own frame
// rate (1 or more keeps up with real time): a 1080p clip, and a blend of two 1080p clips
// stacked at half opacity as the video editor previews them. The player runs on a manual
// main queue whose clock moves as soon as the next frame is in hand, so the wall time is
// the pipeline's own: decoding, compositing, the RGBA pictures and the hand-off.
#include "BenchSupport.h"
#include "MovingClip.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/Player.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace duet {
namespace {

using namespace bench;

constexpr int kClipFrames = 90;

struct Clips {
    AssetPtr first, second;
    ~Clips() {
        std::filesystem::remove(first->path());
        std::filesystem::remove(second->path());
    }
};

const Clips& clips() {
    static Clips made{*Asset::open(writeMovingClip("player", 1, kClipFrames)),
                      *Asset::open(writeMovingClip("player", 2, kClipFrames))};
    return made;
}

PlayerItemPtr blendItem() {
    const Clips& c = clips();
    Composition composition;
    const int lower = composition.addTrack(MediaType::Video);
    const int upper = composition.addTrack(MediaType::Video);
    MediaTimeRange whole(MediaTime::zero(), c.first->duration());
    (void)composition.insertTimeRange(lower, whole, c.first, 0, MediaTime::zero());
    (void)composition.insertTimeRange(upper, whole, c.second, 0, MediaTime::zero());
    VideoComposition vc;
    vc.renderSize = {double(kClipWidth), double(kClipHeight)};
    vc.frameDuration = MediaTime(1, int32_t(kClipRate));
    LayerInstruction top(upper), bottom(lower);
    top.setOpacity(0.5, MediaTime::zero());
    vc.instructions.push_back({whole, {top, bottom}});
    return PlayerItem::make(composition, vc);
}

// Plays the item to its end as fast as its frames come; returns the frames shown.
int64_t playThrough(ManualQueue& queue, const PlayerItemPtr& item) {
    Player player(item);
    player.setAudioOutput(nullptr);
    int64_t shown = 0;
    bool ended = false;
    player.setFrameSink([&](const ImagePtr& frame, const MediaTime&) {
        benchmark::DoNotOptimize(frame.get());
        ++shown;
    });
    player.addDidPlayToEndObserver([&] { ended = true; });
    player.play();
    while (!ended) {
        queue.runPending();
        if (!player.isPlaybackBufferFull()) {
            queue.waitForTask(std::chrono::seconds(10));
            continue;
        }
        queue.advance(1 / kClipRate);
    }
    return shown;
}

void play(benchmark::State& state, PlayerItemPtr (*makeItem)()) {
    auto queue = std::make_shared<ManualQueue>();
    auto previous = setMainQueue(queue);
    PlayerItemPtr item = makeItem();
    int64_t frames = 0;
    const double cpu0 = processSeconds();
    double seconds = timePasses(state, [&] { frames = playThrough(*queue, item); });
    const double cpu = processSeconds() - cpu0;
    setMainQueue(previous);
    const double fps = double(frames) / seconds;
    state.counters["fps"] = fps;
    state.counters["x_realtime"] = fps / kClipRate;
    state.counters["dropped"] = double(kClipFrames - frames);
    // Processor seconds of every thread per second of wall time: 2 means both cores work.
    state.counters["cores_busy"] = cpu / (seconds * double(state.iterations()));
}

PlayerItemPtr clipItem() {
    return PlayerItem::make(clips().first);
}

int registerAll() {
    // The clips are written by the first pass, before its timing starts: FFmpeg is opened
    // on first use, which is not yet possible while the program's statics are being made.
    // Iterations are counted on the wall clock: the main thread mostly waits for workers.
    using MakeItem = PlayerItemPtr (*)();
    const std::pair<const char*, MakeItem> items[] = {{"player/1080p_clip", clipItem},
                                                      {"player/1080p_blend_of_two", blendItem}};
    for (const auto& [name, make] : items)
        registerPass(
            name, [make = make](benchmark::State& s) { play(s, make); }, 2.0)
            ->UseRealTime();
    return 0;
}

const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
