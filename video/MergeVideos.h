#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/ExportSession.h"
#include "platform/media/LayerInstruction.h"
#include "platform/media/VideoComposition.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace duet {

// The three descriptions handed to the exporter, minus the export job itself.
struct CompositionPlan {
    Composition composition;
    VideoComposition videoComposition;
};

// (location, none) on success, (location, the export's error) on failure.
using ExportCompletion =
    std::function<void(std::optional<std::filesystem::path>, std::optional<Error>)>;

// Turns the user's clips into one MPEG-4 movie: blended (both at once, each at half
// opacity, the first on top) or merged (one after the other, each fading out over its last
// second). A clip without sound of its own gets the music "Smile" for its length. Make a
// fresh one per render; the export keeps what it needs alive until the callback has run.
class MergeVideos {
public:
    MergeVideos() = default;

    Size defaultSize{1920, 1080};

    // Writes Documents/BlendFx1.mp4. The callback runs on the export's thread.
    void blendVideos(const std::filesystem::path& first, const std::filesystem::path& second,
                     ExportCompletion completion);
    // Writes mergedVideo.mp4 in the temporary folder. The callback runs on the main queue.
    void mergeVideos(const std::vector<AssetPtr>& clips, bool fadeOut, ExportCompletion completion);

    // The running export's progress (0 to 1), for progress bars; 0 before it starts.
    double progress() const;

    // The first video track's size once turned upright: its natural size, swapped for a
    // quarter turn (mirrored or not).
    static Size orientedSize(const Asset& clip);
    // The tallest input's oriented size (the earlier one on equal heights); defaultSize when
    // that is empty. Inputs without a video track are passed over.
    Size renderSizeRule(const std::vector<AssetPtr>& inputs) const;
    // The layer for a clip on composition track `trackID`: turned upright, scaled to the
    // render size and centred, set at time `at`.
    static LayerInstruction makeLayerInstruction(int trackID, const Asset& clip,
                                                 const MediaTime& at, Size renderSize);

    // What blendVideos and mergeVideos export; a null clip is one that could not be opened.
    CompositionPlan blendPlan(const std::vector<AssetPtr>& firstAndSecond) const;
    CompositionPlan mergePlan(const std::vector<AssetPtr>& clips, bool fadeOut) const;

    static std::filesystem::path blendOutputPath();
    static std::filesystem::path mergeOutputPath();

private:
    // Adds the clip's own pair of tracks and returns the video one, or nothing after
    // "Load track error".
    static std::optional<int> insertClip(Composition& composition, const AssetPtr& clip,
                                         const std::optional<AssetTrack>& music,
                                         const AssetPtr& musicAsset, const MediaTime& at);
    // `removed` is how the removal of the old output went.
    void startExport(CompositionPlan plan, const std::filesystem::path& output, bool merging,
                     ExportCompletion completion, Status removed);

    std::shared_ptr<std::weak_ptr<ExportSession>> session_ =
        std::make_shared<std::weak_ptr<ExportSession>>();
};

} // namespace duet
