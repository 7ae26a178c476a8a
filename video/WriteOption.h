#pragma once

namespace duet {

// The video editor's two modes: both clips at once (rendered with blendVideos), or the
// clips one after the other (rendered with mergeVideos).
enum class WriteOption { Blend = 0, Merge = 1 };

} // namespace duet
