#include "tools/SplashShapeNames.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"

#include <fstream>
#include <sstream>

namespace duet {

std::vector<std::string> SplashShapeNames::parse(const std::string& text, int count) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; names.size() < size_t(count) && std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    const bool complete = names.size() == size_t(count);
    while (names.size() < size_t(count))
        names.push_back("Shape " + std::to_string(names.size() + 1));
    if (!complete)
        console().line("The splash shape names (" + std::string(resourceName) +
                       ".txt) are missing or short; shapes without one are named by number");
    return names;
}

std::string SplashShapeNames::name(int shape, int count) {
    static const std::vector<std::string> names = [count] {
        std::string text;
        if (const auto path = Bundle::main().pathForResource(resourceName, "txt")) {
            std::ifstream file(*path);
            std::ostringstream read;
            read << file.rdbuf();
            text = read.str();
        }
        return parse(text, count);
    }();
    return shape >= 1 && shape <= int(names.size()) ? names[size_t(shape - 1)] : std::string();
}

} // namespace duet
