#pragma once

#include "export/SavingtypeMethod.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>

namespace duet {

// What a finished export hands to the share screen, by copy.
struct SaveModelDetails {
    ImagePtr shareimage;                            // always set
    std::optional<std::filesystem::path> sharedURL; // the written file; none for JPG
    SavingtypeMethod saveType = SavingtypeMethod::JPG;
};

} // namespace duet
