#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace duet {

// Breaks text into lines the way a label does: greedily at spaces so each line fits the
// width, and at every line break. A word wider than the width stands on a line of its own.
class TextWrapper {
public:
    // The width of a run of text in the units of `width`.
    using Measure = std::function<double(std::string_view)>;

    static std::vector<std::string> wrap(std::string_view text, double width,
                                         const Measure& measure);

private:
    static void wrapParagraph(std::string_view paragraph, double width, const Measure& measure,
                              std::vector<std::string>& lines);
};

} // namespace duet
