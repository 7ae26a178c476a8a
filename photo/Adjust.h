#pragma once

#include <string>
#include <vector>

namespace duet {

// The editor's 8 adjustment tools, addressed by row: display name and the icon resources
// for the unselected and the selected cell.
class Adjust {
public:
    Adjust();

    std::vector<std::string> AdjustArray;
    std::vector<std::string> adjustNotselectedArray;
    std::vector<std::string> adjustSelectedArray;

    static constexpr int count = 8;
};

} // namespace duet
