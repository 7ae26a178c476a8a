/*
 * Checks the property list that names the photos, mostly by writing it as XML and parsing it back
 * with the platform's own reader. Order, escaping and the empty list are compared as JSON values,
 * so the layout of the XML may change freely after its header.
 */
#include "platform/base/PropertyList.h"
#include "resources/generator/PhotoList.h"

#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

// A parse failure is recorded and null returned, so the caller's comparison fails too instead of
// reading a value that is not there.
nlohmann::json parse(const std::string& xml) {
    auto parsed = parsePropertyList({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()});
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().toString());
    return parsed.ok() ? parsed.value() : nlohmann::json();
}

TEST(PhotoListTest, IsAnArrayOfPhotoDictionariesInOrder) {
    // The names are out of alphabetical order, so a writer that sorted them would fail.
    std::string xml = PhotoList({"stock_b", "stock_a", "stock_c"}).xml();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC", 0),
              0u);
    EXPECT_EQ(parse(xml), nlohmann::json::parse(
                              R"([{"Photo":"stock_b"},{"Photo":"stock_a"},{"Photo":"stock_c"}])"));
}

TEST(PhotoListTest, EscapesMarkupInNames) {
    std::string xml = PhotoList({"sea & <sky>"}).xml();
    EXPECT_EQ(parse(xml), nlohmann::json::parse(R"([{"Photo":"sea & <sky>"}])"));
}

TEST(PhotoListTest, EmptyListIsAnEmptyArray) {
    EXPECT_EQ(parse(PhotoList({}).xml()), nlohmann::json::array());
}

} // namespace
} // namespace duet::resgen
