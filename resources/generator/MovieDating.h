#pragma once

#include "platform/base/Error.h"

#include <filesystem>

namespace duet::resgen {

// Copies a movie's streams unchanged into a new file whose container states a creation
// time (seconds since 1970, UTC), as a camera's recording does; our movie writer leaves it
// out. Errors use the domain "Media".
Status copyWithCreationTime(const std::filesystem::path& from, const std::filesystem::path& to,
                            double secondsSince1970);

} // namespace duet::resgen
