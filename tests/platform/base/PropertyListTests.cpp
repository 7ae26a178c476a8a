/*
 * Checks the conversion of property lists, XML or binary, into JSON, and the Base64 encoder. One
 * XML sample and the JSON expected from it serve three tests: parsing the text, parsing the binary
 * form that libplist makes of it, and reading it from a file. Failures come back as error values
 * in the domain "PropertyList", with one code for files that cannot be read and another for
 * malformed content.
 */
#include "TempDir.h"
#include "platform/base/Base64.h"
#include "platform/base/PropertyList.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <string>
#include <vector>

namespace duet {
namespace {

const char* const sampleXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>Blend &amp; Share</string>
    <key>count</key><integer>42</integer>
    <key>offset</key><integer>-7</integer>
    <key>ratio</key><real>0.5</real>
    <key>enabled</key><true/>
    <key>hidden</key><false/>
    <key>created</key><date>2020-02-29T12:34:56Z</date>
    <key>epoch</key><date>2001-01-01T00:00:00Z</date>
    <key>thumbnail</key><data>SGVsbG8=</data>
    <key>looks</key>
    <array>
        <string>Mono</string>
        <dict><key>strength</key><real>1.5</real></dict>
        <array/>
    </array>
</dict>
</plist>
)";

// JSON has no type for dates or raw bytes, so dates become ISO 8601 strings in UTC and data
// becomes Base64 text. In this notation a braced list made up only of pairs that begin with a
// string is an object, so {{"strength", 1.5}} is a dictionary while the list around it is an
// array. The empty array is spelled out because empty braces would not make one.
const nlohmann::json sampleJson = {
    {"name", "Blend & Share"},
    {"count", 42},
    {"offset", -7},
    {"ratio", 0.5},
    {"enabled", true},
    {"hidden", false},
    {"created", "2020-02-29T12:34:56Z"},
    {"epoch", "2001-01-01T00:00:00Z"},
    {"thumbnail", "SGVsbG8="},
    {"looks", {"Mono", {{"strength", 1.5}}, nlohmann::json::array()}},
};

// Returns a view, not a copy, so the text must outlive it. A temporary string made in a call such
// as bytesOf(sampleXml) lives until the end of the full expression, which covers the parse.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The binary form of a plist built with libplist, so the test needs no stored fixture.
std::vector<uint8_t> toBinary(plist_t root) {
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // The bytes are copied because the buffer belongs to libplist and must go back through its own
    // free function.
    std::vector<uint8_t> bytes(bin, bin + length);
    plist_to_bin_free(bin);
    // Consumes root, children included: callers must neither use nor free it afterwards.
    plist_free(root);
    return bytes;
}

TEST(PropertyListTest, ParsesXml) {
    auto parsed = parsePropertyList(bytesOf(sampleXml));
    ASSERT_TRUE(parsed) << parsed.error().toString();
    EXPECT_EQ(*parsed, sampleJson);
}

TEST(PropertyListTest, ParsesTheBinaryFormOfTheSameList) {
    plist_t root = nullptr;
    plist_from_xml(sampleXml, uint32_t(std::string(sampleXml).size()), &root);
    ASSERT_NE(root, nullptr);
    auto binary = toBinary(root);
    // Guards the test itself: without the binary signature, the parse below would say nothing
    // about the binary form.
    ASSERT_EQ(std::string(binary.begin(), binary.begin() + 6), "bplist");

    auto parsed = parsePropertyList(binary);
    ASSERT_TRUE(parsed) << parsed.error().toString();
    EXPECT_EQ(*parsed, sampleJson);
}

TEST(PropertyListTest, DatesKeepMicrosecondsAndDatesBeforeTheReferenceDate) {
    plist_t root = plist_new_array();
    // plist_new_date takes seconds and microseconds from 2001-01-01. So 500000 microseconds end in
    // .500000, and -86400 seconds, one day earlier, give 2000-12-31. The fraction is left out when
    // it is zero.
    plist_array_append_item(root, plist_new_date(0, 500000));
    plist_array_append_item(root, plist_new_date(-86400, 0));
    auto parsed = parsePropertyList(toBinary(root));
    ASSERT_TRUE(parsed) << parsed.error().toString();
    EXPECT_EQ(*parsed, (nlohmann::json{"2001-01-01T00:00:00.500000Z", "2000-12-31T00:00:00Z"}));
}

TEST(PropertyListTest, ReadsFromAFile) {
    test::TempDir dir;
    std::ofstream(dir / "Looks.plist") << sampleXml;
    auto read = readPropertyList(dir / "Looks.plist");
    ASSERT_TRUE(read) << read.error().toString();
    EXPECT_EQ(*read, sampleJson);

    auto missing = readPropertyList(dir / "Missing.plist");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "PropertyList");
    // This code sets a missing file apart from bad content, for which the malformed cases expect
    // PropertyListMalformed.
    EXPECT_EQ(missing.error().code, PropertyListUnreadable);
}

class PropertyListMalformedTest : public testing::TestWithParam<std::string> {};

TEST_P(PropertyListMalformedTest, IsAnErrorNotACrash) {
    auto parsed = parsePropertyList(bytesOf(GetParam()));
    // The assertion must come first, because error() is meaningful only for a failed result.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().domain, "PropertyList");
    EXPECT_EQ(parsed.error().code, PropertyListMalformed);
}

// The cases go from empty input and plain text over a bare or damaged binary header to XML that
// breaks off or closes the wrong tag. The long binary strings pass their length, since they
// contain NUL bytes and the constructor taking only a const char* would stop at the first one. The
// number must match the literal: a larger one would read past its end, a smaller one would cut the
// list short.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PropertyListMalformedTest,
    testing::Values(
        std::string(""), std::string("hello, world"), std::string("{\"json\": true}"),
        std::string("bplist00"), std::string("bplist00\x08\x09garbage-after-the-magic"),
        std::string("<plist version=\"1.0\"><dict><key>a</key>"),
        std::string("<plist version=\"1.0\"><integer>12</string></plist>"),
        // Text that is not UTF-8 has no JSON form (found by fuzzing).
        std::string("<plist version=\"1.0\"><dict><key>Ind\xe5x</key>"
                    "<integer>3</integer></dict></plist>"),
        std::string("<plist version=\"1.0\"><string>caf\xc3</string></plist>"),
        std::string("<plist version=\"1.0\"><string>\xed\xa0\x80</string></plist>"),
        std::string("<plist version=\"1.0\"><string>\xc0\xaf</string></plist>"),
        // Binary lists with a NUL in a key (libplist asserts on those) or a string.
        std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x53\x61\x00\x62\x10\x01\x08\x0b"
                    "\x0f\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11",
                    52),
        std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x51\x6b\x53\x78\x00\x79\x08\x0b"
                    "\x0d\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11",
                    52),
        std::string(
            "\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x65\x00\x63\x00\x61\x00\x66\x00\xe9\x00"
            "\x00\x10\x02\x08\x0b\x16\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00"
            "\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x18",
            59),
        // An object offset pointing into the header, at a UTF-16 key with a NUL.
        std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd3\x01\x02\x03\x04\x05\x06\x55\x49\x6e\x64"
                    "\x00\x00\x00\x00\x00\x00\x00\x81\x65\x56\x6e\x65\x73\x74\x65\x64\x13\xff\xff"
                    "\xff\xff\xff\xff\x2c\xf9\x08\xd1\x07\x08\x51\x61\xa3\x09\x0a\x0b\x10\x01\x10"
                    "\x02\xd1\x0c\x0d\x51\x62\x51\x78\x08\x00\x02\x1c\x23\x2c\x2d\x30\x32\x36\x02"
                    "\x03\x04\x05\x06\x55\x49\x6e\x64\x32\x78\x56\x69\x73\x52\x61\x74\x65\x26\x56"
                    "\x6e\x37\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x0e\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x41",
                    129)));

TEST(PropertyListTest, KeepsTextInAnyScript) {
    auto parsed = parsePropertyList(bytesOf("<plist version=\"1.0\"><dict><key>caf\xc3\xa9</key>"
                                            "<string>\xe2\x9c\x93 \xf0\x9f\x98\x80</string>"
                                            "</dict></plist>"));
    ASSERT_TRUE(parsed) << parsed.error().toString();
    EXPECT_EQ((*parsed)["caf\xc3\xa9"], "\xe2\x9c\x93 \xf0\x9f\x98\x80");
    // dump() throws on text that is not valid UTF-8, so this shows that the result can be written
    // out as JSON again.
    EXPECT_NO_THROW((void)parsed->dump());
}

TEST(Base64Test, EncodesTheStandardVectors) {
    // The lengths 0 to 6 cover each kind of padding twice: a remainder of one byte ends in "==",
    // of two bytes in "=", and full groups of three have none.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : vectors)
        EXPECT_EQ(base64Encode(bytesOf(plain)), encoded) << plain;
    // The 24 bits split into the groups 63, 63, 59 and 61, which stand for '/', '/', '7' and '9'.
    // Bytes above 0x7f would expose sign extension, and the slash tells the standard alphabet from
    // the URL one.
    const uint8_t high[] = {0xff, 0xfe, 0xfd};
    EXPECT_EQ(base64Encode(high), "//79");
}

} // namespace
} // namespace duet
