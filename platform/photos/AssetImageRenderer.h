#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/photos/ImageRequestOptions.h"
#include "platform/photos/LibraryAsset.h"

namespace duet {

// Makes the picture a request asks for: the asset upright, at the size deliveredPixelSize
// gives for the target and mode, scale 1. JPEGs are decoded by libjpeg-turbo at the
// smallest of its reduced scales that still covers that size, which saves most of the
// decoding for grid pictures; the rest is resampled. Videos give their first frame, turned
// by the preferred transform. Stateless and thread-safe.
class AssetImageRenderer {
public:
    static Result<ImagePtr> render(const LibraryAsset& asset, PixelSize target,
                                   ImageContentMode mode);
};

} // namespace duet
