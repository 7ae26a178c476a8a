#pragma once

#include "platform/base/Geometry.h"

#include <filesystem>
#include <optional>

namespace duet {

// The size a movie shows at: its video track's natural size with the track's preferred
// transform applied, both sides made positive. Nothing when the file has no video track.
std::optional<Size> videoDisplaySize(const std::filesystem::path& movie);

} // namespace duet
