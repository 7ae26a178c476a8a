// The splash shapes' names as the screen reads them from the generated list.
#include "platform/base/ConsoleCapture.h"
#include "tools/SplashShapeNames.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(SplashShapeNamesTest, TheGeneratedListNamesEveryShape) {
    EXPECT_EQ(SplashShapeNames::name(1, 30), "Circle");
    EXPECT_EQ(SplashShapeNames::name(2, 30), "Heart");
    EXPECT_EQ(SplashShapeNames::name(30, 30), "Oval");
    EXPECT_EQ(SplashShapeNames::name(31, 30), "");
}

TEST(SplashShapeNamesTest, AShortListNamesTheRestByNumberAndSaysSo) {
    ConsoleCapture console;
    const auto names = SplashShapeNames::parse("Circle\nHeart\n\n", 4);
    EXPECT_EQ(names, (std::vector<std::string>{"Circle", "Heart", "Shape 3", "Shape 4"}));
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_NE(console.lines()[0].find("SplashShapeNames.txt"), std::string::npos);
    ConsoleCapture quiet;
    EXPECT_EQ(SplashShapeNames::parse("A\nB\n", 2), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(quiet.lines().empty());
}

} // namespace
} // namespace duet
