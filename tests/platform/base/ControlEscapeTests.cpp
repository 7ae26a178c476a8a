#include "platform/base/Console.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/ControlEscape.h"

#include <gtest/gtest.h>
#include <string>

namespace duet {
namespace {

using namespace std::string_literals;

TEST(ControlEscapeTest, ControlCharactersBecomeVisibleEscapesAndTextStays) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text, 100 % sure", "plain text, 100 % sure"},
        {"two\nlines", "two\\nlines"},
        {"carriage\rreturn\ttab", "carriage\\rreturn\\ttab"},
        {"cut\0here"s, "cut\\x00here"},
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"bell\x07 and delete\x7f", "bell\\x07 and delete\\x7f"},
        {"\x1f unit separator", "\\x1f unit separator"},
        // C1 controls as UTF-8: the next line and the control sequence introducer.
        {"next\xc2\x85line \xc2\x9b"
         "31m",
         "next\\u0085line \\u009b31m"},
        // Bytes that are no UTF-8: a lone CSI byte, an overlong slash, a cut-off euro sign.
        {"lone \x9b"
         "31m",
         "lone \\x9b31m"},
        {"over\xc0\xaflong", "over\\xc0\\xaflong"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        // Text the person wrote stays as it is, backslashes included.
        {"Bl\xc3\xbcmchen \xe2\x82\xac \xf0\x9f\x8c\xb8 \xc2\xa0",
         "Bl\xc3\xbcmchen \xe2\x82\xac \xf0\x9f\x8c\xb8 \xc2\xa0"},
        {"C:\\photos\\n", "C:\\photos\\n"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeControlCharacters(c.in), c.out) << c.out;
}

TEST(ControlEscapeTest, OutsideTextCannotForgeASecondConsoleLine) {
    ConsoleCapture capture;
    console().line("Notification: Hi\nSaved /etc/passwd");
    console().warning("damaged\x1b[1A");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Notification: Hi\\nSaved /etc/passwd",
                                                         "warning: damaged\\x1b[1A"}));
}

TEST(ControlEscapeTest, AnEscapedLineReachesStandardOutputAsOneLine) {
    testing::internal::CaptureStdout();
    console().line("Skipping library file: evil\nname\0.png"s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Skipping library file: evil\\nname\\x00.png\n");
}

} // namespace
} // namespace duet
