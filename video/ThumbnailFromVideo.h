#pragma once

#include "platform/base/MediaTime.h"
#include "platform/graphics/Image.h"

#include <filesystem>

namespace duet {

// The exact frame showing at `time`, upright; nothing when there is none (the caller goes
// on without it).
ImagePtr thumbnailFromVideo(const std::filesystem::path& video, const MediaTime& time);

} // namespace duet
