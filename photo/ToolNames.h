#pragma once

#include <string>
#include <string_view>

namespace duet {

// What a screen reader says for a tool's display name. Blends and filters show their names
// in capitals ("MULTIPLY", "SOFTLIGHT"), which speech may spell letter by letter; they are
// heard as words ("Multiply", "Softlight"). Names in mixed case are heard as shown.
class ToolNames {
public:
    static std::string spoken(std::string_view shown);
};

} // namespace duet
