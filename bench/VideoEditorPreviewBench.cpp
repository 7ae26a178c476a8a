// The video editor's preview as it plays: two 1080p30 H.264 clips, each in its own player as
// the editor makes them, the second through a colour look, and both drawn stacked (the
// second at half opacity) into a preview the size of the phone's, as its two player views
// draw them.
//
// - stack_with_look/throughput: on a manual main queue whose clock moves as soon as both
//   players have their next frames, so the wall time per frame is what decoding, the look
//   and the compositing cost; ratio_to_interval is that over the 1/30 s frame interval.
// - stack_with_look/realtime_10s: the same on a real clock for the clips' 10 seconds,
//   counting the frames either player dropped.
// - look_tap_to_first_frame: while the stack plays, a new look is tapped as the editor
//   takes it (the look becomes the playing second player's shown-frame hook); the wall time
//   until the preview shows it, in frames of 1/30 s.
//
// No sound device is used: the players' clocks are the main queue's, and the clips carry
// no sound, so the figures are the pictures' alone.
#include "BenchSupport.h"
#include "MovingClip.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/ui/ImageConversion.h"
#include "video/LUTsHelper.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <thread>

namespace duet {
namespace {

using namespace bench;

constexpr int kFrames = 300; // 10 s
// The preview area of the phone-sized editor (390 x 548 points) at the phone's 3x.
constexpr int kPreviewWidth = 1170, kPreviewHeight = 1644;
constexpr double kInterval = 1 / kClipRate;
constexpr auto kScreenFormat = QImage::Format_ARGB32_Premultiplied;

struct Clips {
    std::filesystem::path first = writeMovingClip("editor", 1, kFrames);
    std::filesystem::path second = writeMovingClip("editor", 2, kFrames);
    ~Clips() {
        std::filesystem::remove(first);
        std::filesystem::remove(second);
    }
};

const Clips& clips() {
    static Clips made;
    return made;
}

// A player as the editor makes one: sized to the preview by its view, then given the item.
std::shared_ptr<Player> previewPlayer(PlayerItemPtr item) {
    auto player = std::make_shared<Player>();
    player->setAudioOutput(nullptr);
    player->setMaximumPictureSize(Size{kPreviewWidth, kPreviewHeight});
    player->replaceCurrentItem(std::move(item));
    return player;
}

// Both players and the preview they are drawn into.
struct Stack {
    std::shared_ptr<Player> first = previewPlayer(PlayerItem::make(clips().first));
    std::shared_ptr<Player> second;
    // In the window surfaces' own format, as the window's backing store has it.
    QImage preview{kPreviewWidth, kPreviewHeight, kScreenFormat};
    ImagePtr lower, upper;
    int64_t drawn = 0;
    bool ended = false;

    // The second clip plays plain and the look is its player's shown-frame hook, as the
    // editor's blend preview has it.
    explicit Stack(const char* look) : second(previewPlayer(PlayerItem::make(clips().second))) {
        second->setShownFrameHook(*LUTsHelper::lutShownFrameHook(look));
        first->setFrameSink([this](const ImagePtr& f, const MediaTime&) { lower = f; });
        second->setFrameSink([this](const ImagePtr& f, const MediaTime&) { upper = f; });
        second->addDidPlayToEndObserver([this] { ended = true; });
    }

    // One refresh of the preview: each view converts its picture for the screen, as an
    // image view does, and the upper one is laid over the lower at half opacity.
    void draw() {
        QPainter painter(&preview);
        painter.fillRect(preview.rect(), Qt::black);
        painter.drawImage(placed(lower), toQImage(lower).convertToFormat(kScreenFormat));
        painter.setOpacity(0.5);
        painter.drawImage(placed(upper), toQImage(upper).convertToFormat(kScreenFormat));
        ++drawn;
    }

    // Aspect fit in the preview.
    static QPointF placed(const ImagePtr& frame) {
        return {(kPreviewWidth - frame->pixelWidth()) / 2.0,
                (kPreviewHeight - frame->pixelHeight()) / 2.0};
    }

    bool ready() const { return first->isPlaybackBufferFull() && second->isPlaybackBufferFull(); }
    int64_t dropped() const { return first->droppedFrameCount() + second->droppedFrameCount(); }
    void play() {
        first->play();
        second->play();
    }
};

struct ManualMain {
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MainQueueBackend> previous = setMainQueue(queue);
    ~ManualMain() { setMainQueue(previous); }

    // Runs main-queue work, waiting for the workers, until the stack can show its next frame.
    void fill(const Stack& stack) {
        for (;;) {
            queue->runPending();
            if (stack.ready() || stack.ended) return;
            queue->waitForTask(std::chrono::seconds(10));
        }
    }
};

void throughput(benchmark::State& state) {
    ManualMain main;
    double perFrame = 0, cpuPerFrame = 0;
    int64_t dropped = 0;
    for (auto _ : state) {
        Stack stack("Cairo.jpg");
        stack.play();
        const auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = processSeconds();
        int64_t frames = 0;
        while (!stack.ended) {
            main.fill(stack);
            main.queue->advance(kInterval);
            if (stack.lower && stack.upper) stack.draw();
            ++frames;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        perFrame = wall / double(frames);
        cpuPerFrame = (processSeconds() - cpu0) / double(frames);
        dropped = stack.dropped();
    }
    state.counters["ms_per_frame"] = perFrame * 1000;
    state.counters["ratio_to_interval"] = perFrame / kInterval;
    // The work itself, whoever else uses the machine: processor time of every thread per
    // frame, over the interval times the cores there are.
    const double cores = std::max(1u, std::thread::hardware_concurrency());
    state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1000;
    state.counters["cpu_ratio_to_interval"] = cpuPerFrame / (kInterval * cores);
    state.counters["dropped"] = double(dropped);
}

void realtime(benchmark::State& state) {
    auto loop = std::make_shared<RunLoop>();
    auto previous = setMainQueue(loop);
    int64_t dropped = 0, drawn = 0;
    double seconds = 0;
    for (auto _ : state) {
        Stack stack("Cairo.jpg");
        // The preview is refreshed as each lower frame arrives, as the window repaints.
        stack.first->setFrameSink([&](const ImagePtr& f, const MediaTime&) {
            stack.lower = f;
            if (stack.upper) stack.draw();
        });
        // Starting once both have their first pictures, as a person sees the preview begin.
        loop->runUntil([&] { return stack.ready(); }, std::chrono::seconds(10));
        const auto t0 = std::chrono::steady_clock::now();
        stack.play();
        loop->runUntil([&] { return stack.ended; }, std::chrono::seconds(20));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        dropped = stack.dropped();
        drawn = stack.drawn;
    }
    setMainQueue(previous);
    state.counters["seconds"] = seconds;
    state.counters["frames_drawn"] = double(drawn);
    state.counters["dropped"] = double(dropped);
}

void lookTap(benchmark::State& state) {
    ManualMain main;
    double worst = 0, total = 0;
    int taps = 0;
    const char* looks[] = {"Nature.jpg", "Mono.jpg", "Film.jpg", "Cobra.jpg"};
    for (auto _ : state) {
        Stack stack("Cairo.jpg");
        stack.play();
        for (int k = 0; k < 15; ++k) { // half a second of playing first
            main.fill(stack);
            main.queue->advance(kInterval);
        }
        // The tap as the editor takes it: the look becomes the second player's shown-frame
        // hook, the frame on screen is shown again through it, and the preview is redrawn.
        const auto t0 = std::chrono::steady_clock::now();
        bool shown = false;
        stack.second->setFrameSink([&](const ImagePtr& f, const MediaTime&) {
            stack.upper = f;
            shown = true;
        });
        stack.second->setShownFrameHook(*LUTsHelper::lutShownFrameHook(looks[taps % 4]));
        if (!shown) return state.SkipWithError("the look did not show");
        stack.draw();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, wall);
        total += wall;
        ++taps;
    }
    state.counters["mean_frames"] = total / taps / kInterval;
    state.counters["worst_frames"] = worst / kInterval;
}

int registerAll() {
    // The clips are written by the first pass, before its timing starts: FFmpeg is opened
    // on first use, which is not yet possible while the program's statics are being made.
    const std::pair<const char*, void (*)(benchmark::State&)> passes[] = {
        {"editor_preview/stack_with_look/throughput", throughput},
        {"editor_preview/stack_with_look/realtime_10s", realtime},
        {"editor_preview/look_tap_to_first_frame", lookTap}};
    // Whole plays of the clips, timed by the passes themselves: a few are plenty.
    const int iterations[] = {2, 1, 8};
    for (int i = 0; i < 3; ++i)
        benchmark::RegisterBenchmark(passes[i].first, passes[i].second)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations[i])
            ->UseRealTime();
    return 0;
}

const int registered = registerAll();

} // namespace
} // namespace duet

BENCHMARK_MAIN();
