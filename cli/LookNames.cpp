/*
 * Resolves a typed look to its exact entry in lutNames().
 */
#include "cli/LookNames.h"

#include "cli/Arguments.h"
#include "video/LutNames.h"

#include <algorithm>

namespace duet::cli {

std::string lookPictureName(const std::string& name) {
    const auto& names = lutNames();
    // With "Cairo.jpg" listed, "Cairo" misses as typed and matches on the second try.
    for (const std::string& candidate : {name, name + ".jpg"})
        if (std::find(names.begin(), names.end(), candidate) != names.end()) return candidate;
    throw UsageError("unknown look " + name + " (duet-cli looks lists them)");
}

} // namespace duet::cli
