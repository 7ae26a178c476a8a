#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/media/Asset.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

// A clip with a look applied to every frame, ready for a player.
struct LUTPreview {
    AssetPtr asset;
    VideoComposition videoComposition;
};

// Turns the looks' lookup-table pictures into colour-cube filters, and uses them for the
// filter strip's thumbnails and the editor's live preview.
class LUTsHelper {
public:
    static constexpr int kCubeDimension = 64;

    // The cube cells of a lookup-table picture of d x d tiles (premultiplied RGBA), read in
    // memory order: tiles across give consecutive blues, rows inside a tile green, columns
    // red. Cells the picture does not reach stay (0, 0, 0, 0); tiles past the d-th blue
    // are ignored rather than written past the cube.
    static std::shared_ptr<const std::vector<float>> cubeData(const Bitmap& picture, int dimension);
    // The colour space the looks are drawn and applied in.
    static ColorSpace lutColorSpace() { return ColorSpace::SRGB; }
    // "CIColorCubeWithColorSpace" set up with the named resource picture's cube; nothing
    // when the picture is missing or broken.
    static std::shared_ptr<ImageFilter> colorCubeFilter(const std::string& name, int dimension,
                                                        ColorSpace space);

    // The sample photo a thumbnail shows: "fmodel1" for indices up to 6, "fmodel2" up to
    // 13, "fmodel3" after.
    static std::string samplePhotoName(int index);
    // The look at `index` of lutNames() on its sample photo, made on a user-initiated
    // global queue; the completion runs on the main queue, and not at all when the photo,
    // the look or the rendering is missing.
    static void lutThumbnail(int index, std::function<void(ImagePtr)> completion);
    // The same, made on the caller's thread.
    static ImagePtr makeThumbnail(int index);

    // The clip and a video composition that shows it with the look. Errors: the clip's, or
    // (domain "Look") kLookMissing when the look picture is missing.
    static Result<LUTPreview> lutPreviewComposition(const std::string& name,
                                                    const std::filesystem::path& clip);
    // The look as a player's shown-frame hook (Player::setShownFrameHook), for trying it on
    // a clip that is already playing; nothing when the look picture is missing.
    static std::optional<PlayerFrameHook> lutShownFrameHook(const std::string& name);
    // The same for a clip already opened, which saves reading the file again when a person
    // tries one look after another on the same clip.
    static Result<LUTPreview> lutPreviewComposition(const std::string& name, AssetPtr clip);
};

enum LookErrorCode : int {
    kLookMissing = 1,   // no lookup-table picture of that name
    kLookUnknownFilter, // no built-in filter of that name
    kLookCannotWrite,   // the output folder or an old output cannot be dealt with
};

inline Error lookError(LookErrorCode code, std::string description) {
    return Error{"Look", code, std::move(description)};
}

} // namespace duet
