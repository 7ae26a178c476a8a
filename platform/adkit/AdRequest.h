#pragma once

#include <string>
#include <vector>

namespace duet {

// What a screen asks the ad network for. The house ads pick no creative by keyword; the
// field is kept for callers that describe their content.
struct AdRequest {
    std::vector<std::string> keywords;
};

} // namespace duet
