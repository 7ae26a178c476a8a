/*
 * Checks the lookup of application information: values come from a JSON file, a user default with
 * the same key wins over them, and built-in values stand in when the file is missing or broken.
 * The fixture keeps the file and the defaults in one temporary folder. Its tests write the file
 * before they build the Info, whereas the defaults change under a living one.
 */
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"

#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

class InfoTest : public testing::Test {
protected:
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before an Info reads it.
    void writeInfo(const std::string& text) { std::ofstream(infoFile) << text; }

    test::TempDir dir;
    std::filesystem::path infoFile = dir / "Info.json";
    UserDefaults defaults{dir / "defaults.json"};
};

TEST_F(InfoTest, ReadsTheShippedKeys) {
    writeInfo(R"({"CFBundleDisplayName": "Duet Beta", "CFBundleShortVersionString": "2.1.0",
                  "CFBundleVersion": "42", "SupportMail": "help@duet.invalid", "Retries": 3})");
    Info info(infoFile, defaults);
    EXPECT_EQ(info.displayName(), "Duet Beta");
    EXPECT_EQ(info.version(), "2.1.0");
    EXPECT_EQ(info.build(), "42");
    EXPECT_EQ(info.configurationValue("SupportMail"), "help@duet.invalid");
    // Retries is a number in the JSON, yet it is handed out as text.
    EXPECT_EQ(info.configurationValue("Retries"), "3");
    EXPECT_EQ(info.configurationValue("DeveloperPage"), std::nullopt);
}

TEST_F(InfoTest, AUserDefaultOverridesTheShippedValue) {
    writeInfo(R"({"PromotionBaseURL": "https://promo.duet.invalid/"})");
    Info info(infoFile, defaults);
    // Set only after info was built, so the override has to be looked up when a value is asked
    // for. Removing it uncovers the shipped value again.
    ASSERT_TRUE(defaults.set("PromotionBaseURL", "http://127.0.0.1:8080/"));
    EXPECT_EQ(info.configurationValue("PromotionBaseURL"), "http://127.0.0.1:8080/");
    ASSERT_TRUE(defaults.removeObject("PromotionBaseURL"));
    EXPECT_EQ(info.configurationValue("PromotionBaseURL"), "https://promo.duet.invalid/");
}

class InfoBrokenTest : public InfoTest,
                       public testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(InfoBrokenTest, MissingOrBrokenFileGivesTheDefaultsWithOneLine) {
    // A parameter of nullopt writes nothing, which makes the missing-file case. The others are
    // JSON that breaks off and valid JSON whose root is a string instead of an object.
    if (GetParam()) writeInfo(*GetParam());
    // Starts before the Info exists, so that a line written during construction is caught too.
    ConsoleCapture capture;
    Info info(infoFile, defaults);
    EXPECT_EQ(info.displayName(), "Duet");
    EXPECT_EQ(info.version(), "1.0");
    EXPECT_EQ(info.build(), "1");
    EXPECT_EQ(info.configurationValue("SupportMail"), std::nullopt);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    // With position 0, rfind can match only at the start, so this compares a prefix and leaves the
    // wording of the reason open.
    EXPECT_EQ(lines[0].rfind("Info: ignoring unreadable " + infoFile.string() + ": ", 0), 0u)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Files, InfoBrokenTest,
                         testing::Values(std::nullopt,
                                         std::optional<std::string>("{\"CFBundleVersion\": "),
                                         std::optional<std::string>("\"Duet\"")));

TEST(InfoMainTest, ReadsTheShippedInfoJson) {
    test::TempHome home; // keeps the standard user defaults out of the real home
    EXPECT_EQ(Info::main().displayName(), "Duet");
    EXPECT_FALSE(Info::main().version().empty());
    EXPECT_TRUE(Info::main().configurationValue("SupportMail").has_value());
}

} // namespace
} // namespace duet
