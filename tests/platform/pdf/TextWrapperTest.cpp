#include "platform/pdf/TextWrapper.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// Every character is 10 units wide.
double tenPerCharacter(std::string_view text) {
    return 10.0 * double(text.size());
}

using Lines = std::vector<std::string>;

TEST(TextWrapper, BreaksAtSpacesSoEachLineFits) {
    struct Case {
        const char* text;
        double width;
        Lines lines;
    } cases[] = {
        {"Page 1 of 1", 200, {"Page 1 of 1"}},
        {"Page 1 of 1", 110, {"Page 1 of 1"}}, // exactly fits
        {"Page 1 of 1", 109, {"Page 1 of", "1"}},
        {"Page 1 of 1", 60, {"Page 1", "of 1"}},
        {"one two three", 30, {"one", "two", "three"}}, // a long word stands alone
        {"  spaced   out  ", 200, {"  spaced   out"}},  // as typed, less the trailing spaces
        {"wide   gap", 50, {"wide", "gap"}},            // a break swallows the gap
        {"first\nsecond line", 60, {"first", "second", "line"}},
        {"a\n\nb", 100, {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextWrapper::wrap(c.text, c.width, tenPerCharacter), c.lines)
            << '"' << c.text << "\" in " << c.width;
}

TEST(TextWrapper, EmptyTextHasNoLines) {
    EXPECT_TRUE(TextWrapper::wrap("", 100, tenPerCharacter).empty());
}

TEST(TextWrapper, MeasuresWholeCandidateLines) {
    // Kerning-like widths: a measure that is not additive must be asked about the whole line.
    auto measure = [](std::string_view text) {
        return text == "ab cd" ? 1000.0 : 10.0 * double(text.size());
    };
    EXPECT_EQ(TextWrapper::wrap("ab cd", 100, measure), (Lines{"ab", "cd"}));
}

} // namespace
} // namespace duet
