#pragma once

#include "platform/imaging/ImageFilter.h"
#include "platform/media/VideoComposition.h"

#include <memory>
#include <optional>

namespace duet {

// One frame through a filter the way the looks need it: the frame extended without bounds
// by its edge pixels (so a filter that reads neighbours sees no dark border), filtered, and
// cropped back to the frame's own rectangle. Nothing when the filter gives no output.
// `filter` is only read, so frames on several threads may share it.
std::optional<Bitmap> filterFrame(const ImageFilter& filter, const Bitmap& frame);

// The per-frame handler of a filtering video composition, giving what filterFrame gives; a
// frame the filter cannot take is shown unchanged. A per-pixel filter's parameters are
// read once, here, and its frames are filtered in place.
FrameFilterHandler makeFrameFilterHandler(std::shared_ptr<const ImageFilter> filter);

// The asset's frames through the filter (VideoComposition::filtering with the handler
// above); a per-pixel filter also goes in as its pixel operation, so that frames are
// filtered without leaving their own form.
VideoComposition filteringComposition(const AssetPtr& asset,
                                      std::shared_ptr<const ImageFilter> filter);

} // namespace duet
