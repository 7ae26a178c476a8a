#pragma once

#include "video/WriteOption.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace duet {

// What the video editor shows, in parameters: Blend or Merge, the chosen look and the clips
// of the merge row. The history keeps two of these per step and taps its way back to them.
struct VideoEditorState {
    WriteOption option = WriteOption::Blend;
    std::optional<int> look;
    std::vector<std::filesystem::path> clips;

    bool operator==(const VideoEditorState&) const = default;
};

} // namespace duet
