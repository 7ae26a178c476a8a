#pragma once

#include <string>
#include <vector>

namespace duet {

// The editor's 16 filter tools, addressed by row: the image filter's name (row 0 is the
// marker "ORIGINAL", which names no filter) and the display name.
class Filter {
public:
    Filter();

    std::vector<std::string> FilterMethod;
    std::vector<std::string> filterName;

    static constexpr int count = 16;
};

} // namespace duet
