#pragma once

#include <string>
#include <vector>

namespace duet {

// The splash shapes' spoken names ("Circle", "Heart", ...), read from the resource list the
// resource generator writes beside the shapes' pictures, in shape order. A missing or short
// list gives "Shape n" for the shapes it lacks and one console line, so every shape still
// says something.
class SplashShapeNames {
public:
    static constexpr const char* resourceName = "SplashShapeNames";
    // Shape n, 1 to count.
    static std::string name(int shape, int count);
    // The list as read from `text`, one name a line, completed to `count`.
    static std::vector<std::string> parse(const std::string& text, int count);
};

} // namespace duet
