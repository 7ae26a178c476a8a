#pragma once

#include <string>
#include <vector>

namespace duet {

// The 23 colour looks, by the names of their lookup-table pictures, in the order of the
// editor's filter strip. Index 0, "Original.jpg", is the look that changes nothing.
const std::vector<std::string>& lutNames();

} // namespace duet
