#pragma once

#include "platform/base/Error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace duet::resgen {

// The save road's pictures: one document icon per output format (lettered with the
// format's name), the two check-box states, the check mark of a chosen row, and the back
// and forward chevrons of the option sheets.
class SaveRoadIcons {
public:
    struct File {
        std::string fileName;
        std::function<Status(const std::filesystem::path&)> write;
    };
    static std::vector<File> files();
};

} // namespace duet::resgen
