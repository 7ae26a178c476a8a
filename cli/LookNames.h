#pragma once

#include <string>

namespace duet::cli {

// A look named on the command line ("Cairo" or "Cairo.jpg") as its lookup-table picture's
// name in lutNames(); a UsageError listing the looks for any other name.
std::string lookPictureName(const std::string& name);

} // namespace duet::cli
