/*
 * Checks a key-value store kept as one JSON object in a file. Each test gets its own temporary
 * folder, writes through one instance, and then looks at the raw file or opens a second instance
 * to separate what is in memory from what reached the disk. Failures are provoked by making the
 * folder read-only or by planting unreadable contents. Together they pin down that a failed write
 * loses neither the old file nor the value held in memory.
 */
#include "ReadOnlyFolder.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/UserDefaults.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace duet {
namespace {

// Binary mode keeps line endings as stored, so contents can be compared byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultsTest : public testing::Test {
protected:
    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path file = dir / "defaults.json";
};

TEST_F(UserDefaultsTest, MissingKeysGiveTheEmptyValues) {
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolForKey("isRate"));
    EXPECT_EQ(defaults.integerForKey("Index"), 0);
    EXPECT_EQ(defaults.doubleForKey("volume"), 0.0);
    EXPECT_EQ(defaults.stringForKey("name"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("list"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file)); // reading creates nothing
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossInstances) {
    {
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.set("isRate", true));
        ASSERT_TRUE(defaults.set("Index", 7));
        // 2 to the 40th does not fit in 32 bits, so a store or read that narrowed to int would
        // lose it.
        ASSERT_TRUE(defaults.set("big", int64_t(1) << 40));
        ASSERT_TRUE(defaults.set("volume", 0.75));
        ASSERT_TRUE(defaults.set("name", "Duet"));
        ASSERT_TRUE(defaults.set("owner", std::string("me")));
        // The first element is a number, so the braces build a JSON array, not an object with a
        // key.
        ASSERT_TRUE(defaults.set("list", nlohmann::json{1, "two"}));
    }
    UserDefaults reread(file);
    EXPECT_TRUE(reread.boolForKey("isRate"));
    EXPECT_EQ(reread.integerForKey("Index"), 7);
    EXPECT_EQ(reread.integerForKey("big"), int64_t(1) << 40);
    EXPECT_EQ(reread.doubleForKey("volume"), 0.75);
    EXPECT_EQ(reread.stringForKey("name"), "Duet"); // a literal is a string, not a bool
    EXPECT_EQ(reread.stringForKey("owner"), "me");
    EXPECT_EQ(reread.objectForKey("list"), (nlohmann::json{1, "two"}));
    EXPECT_TRUE(nlohmann::json::parse(contentsOf(file)).is_object());
}

TEST_F(UserDefaultsTest, RemoveObjectForgetsTheKeyOnDisk) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("a", 1));
    ASSERT_TRUE(defaults.set("b", 2));
    ASSERT_TRUE(defaults.removeObject("a"));
    ASSERT_TRUE(defaults.removeObject("never-set"));
    // A null C string removes the key instead of storing something under it. With a removed
    // earlier, the file ends as an empty object rather than disappearing.
    ASSERT_TRUE(defaults.set("b", static_cast<const char*>(nullptr)));
    EXPECT_EQ(defaults.objectForKey("a"), std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(contentsOf(file)), nlohmann::json::object());
}

// One stored value and what each typed getter should return for it. asString is empty where the
// value has no text form, as with arrays and objects.
struct ConversionCase {
    nlohmann::json stored;
    bool asBool;
    int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UserDefaultsConversionTest : public UserDefaultsTest,
                                   public testing::WithParamInterface<ConversionCase> {};

TEST_P(UserDefaultsConversionTest, ReadsValuesAsOtherTypesLikeThePhone) {
    const auto& c = GetParam();
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("key", c.stored));
    EXPECT_EQ(defaults.boolForKey("key"), c.asBool);
    EXPECT_EQ(defaults.integerForKey("key"), c.asInteger);
    EXPECT_EQ(defaults.doubleForKey("key"), c.asDouble);
    EXPECT_EQ(defaults.stringForKey("key"), c.asString);
}

// Numbers are cut towards zero, so 2.5 reads as 2 and " -3.5" as -3 after its leading space. Text
// yields its leading number: "12abc" gives 12, while "YES" is true as a bool but 0 as a number.
// 1e300 is beyond int64_t and is held at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserDefaultsConversionTest,
    testing::Values(
        ConversionCase{true, true, 1, 1.0, "1"}, ConversionCase{false, false, 0, 0.0, "0"},
        ConversionCase{42, true, 42, 42.0, "42"}, ConversionCase{2.5, true, 2, 2.5, "2.5"},
        ConversionCase{"YES", true, 0, 0.0, "YES"}, ConversionCase{"no", false, 0, 0.0, "no"},
        ConversionCase{"12abc", true, 12, 12.0, "12abc"},
        ConversionCase{" -3.5", true, -3, -3.5, " -3.5"}, ConversionCase{"0", false, 0, 0.0, "0"},
        ConversionCase{1e300, true, std::numeric_limits<int64_t>::max(), 1e300, "1e+300"},
        ConversionCase{nlohmann::json::array(), false, 0, 0.0, std::nullopt},
        ConversionCase{nlohmann::json::object(), false, 0, 0.0, std::nullopt}));

TEST_F(UserDefaultsTest, FailedWriteLeavesTheOldFileIntact) {
    UserDefaults defaults(file);
    ASSERT_TRUE(defaults.set("Index", 1));
    std::string before = contentsOf(file);
    {
        // The folder is read-only just for this scope, so the later set can succeed.
        test::ReadOnlyFolder readOnly(dir.path());
        Status status = defaults.set("Index", 2);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().domain, "File");
    }
    EXPECT_EQ(contentsOf(file), before);
    // The running app still sees what was asked for, and the next good write saves it.
    EXPECT_EQ(defaults.integerForKey("Index"), 2);
    // Setting an unrelated key writes the whole set of values, including the 2 that failed to
    // reach the disk. The fresh instance below reads only the file, so it proves that the value
    // was saved.
    ASSERT_TRUE(defaults.set("other", true));
    EXPECT_EQ(UserDefaults(file).integerForKey("Index"), 2);
}

class UserDefaultsCorruptTest : public UserDefaultsTest,
                                public testing::WithParamInterface<std::string> {};

TEST_P(UserDefaultsCorruptTest, UnreadableFileIsReportedAndKeptBeforeTheFirstWrite) {
    const std::string corrupt = GetParam();
    writeText(file, corrupt);
    // Capturing starts before the store exists, so the report is caught whether the file is loaded
    // on construction or on the first read.
    ConsoleCapture capture;
    UserDefaults defaults(file);

    EXPECT_EQ(defaults.integerForKey("Index"), 0);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The
    // parser's own explanation after the last colon is left unchecked.
    EXPECT_EQ(lines[0].rfind("UserDefaults: ignoring unreadable " + file.string() + ": ", 0), 0u)
        << lines[0];
    EXPECT_EQ(contentsOf(file), corrupt); // reading alone changes nothing

    ASSERT_TRUE(defaults.set("Index", 3));
    // The unreadable bytes are kept under a second name before the new contents take the original
    // one, so the first write destroys nothing.
    EXPECT_EQ(contentsOf(dir / "defaults.json.corrupt"), corrupt);
    EXPECT_EQ(nlohmann::json::parse(contentsOf(file)), (nlohmann::json{{"Index", 3}}));
    EXPECT_EQ(capture.lines().size(), 1u);
}

// Covers JSON cut off midway, valid JSON that is not an object, an empty file and binary bytes.
// Each has to be treated as unreadable, although the second one parses.
INSTANTIATE_TEST_SUITE_P(Contents, UserDefaultsCorruptTest,
                         testing::Values(std::string("{\"Index\": 1,"), std::string("[1, 2]"),
                                         std::string(""), std::string("\x89PNG\r\n\x1a\n", 8)));

TEST_F(UserDefaultsTest, CorruptFileIsNotReplacedWhenItCannotBeKept) {
    writeText(file, "{oops");
    ConsoleCapture capture;
    UserDefaults defaults(file);
    {
        test::ReadOnlyFolder readOnly(dir.path());
        // The unreadable file cannot be set aside in a read-only folder, so the write must fail as
        // a whole instead of overwriting the only copy.
        EXPECT_FALSE(defaults.set("Index", 1));
    }
    EXPECT_EQ(contentsOf(file), "{oops");
    EXPECT_FALSE(std::filesystem::exists(dir / "defaults.json.corrupt"));
}

TEST_F(UserDefaultsTest, ConcurrentSettersAllLand) {
    constexpr int threads = 4, perThread = 10;
    UserDefaults defaults(file);
    std::vector<std::thread> setters;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it while the threads run; a reference could give
        // two threads the same keys.
        setters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                std::string key = std::to_string(t) + "_" + std::to_string(i);
                EXPECT_TRUE(defaults.set(key, i));
                EXPECT_EQ(defaults.integerForKey(key), i);
            }
        });
    }
    for (auto& s : setters)
        s.join();
    // Every thread writes distinct keys, "0_0" to "3_9", so 4 * 10 = 40 entries are expected. If
    // two saves overlapped and one wrote an older set of values last, keys would be missing here.
    EXPECT_EQ(nlohmann::json::parse(contentsOf(file)).size(), size_t(threads * perThread));
}

} // namespace
} // namespace duet
