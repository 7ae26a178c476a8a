/*
 * Turns XML or binary property lists into JSON with libplist. readPropertyList loads a file and
 * hands its bytes to parsePropertyList, which checks them, parses them into a node tree and passes
 * the root to toJson. toJson recurses through arrayToJson and dictToJson, and the first error
 * anywhere abandons the whole conversion. Dates become ISO 8601 strings and binary data becomes
 * Base64 text, since JSON has neither type. The tree belongs to parsePropertyList; the converters
 * only borrow nodes and copy what they need.
 */
#include "platform/base/PropertyList.h"

#include "platform/base/Base64.h"
#include "platform/base/BinaryPlistStrings.h"
#include "platform/base/Files.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <string>

namespace duet {

namespace {

// Property-list dates count seconds from 2001-01-01 UTC.
constexpr int64_t referenceDateUnixSeconds = 978307200;

// Freeing a node frees everything below it, so only the root may be owned this way; wrapping a
// child as well would free it twice.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// For memory the library hands over to the caller: key strings and dictionary iterators.
struct CFree {
    void operator()(void* p) const { std::free(p); }
};

Error malformed(const std::string& what) {
    return Error{"PropertyList", PropertyListMalformed, what};
}

std::string isoDate(plist_t node) {
    int32_t sec = 0, usec = 0;
    plist_get_date_val(node, &sec, &usec);
    // The library splits a negative time into a truncated second and a positive fraction.
    int64_t micros = int64_t(sec) * 1000000 + (sec < 0 ? -int64_t(usec) : int64_t(usec));
    int64_t wholeSeconds = micros / 1000000, fraction = micros % 1000000;
    // Division truncates toward zero, so a negative time borrows a second to make its fraction
    // positive. For -1.5 s, -1500000 splits into -1 and -500000, which becomes -2 and 500000 and
    // prints as 2000-12-31T23:59:58.500000Z.
    if (fraction < 0) fraction += 1000000, wholeSeconds -= 1;
    std::time_t unixTime = std::time_t(wholeSeconds + referenceDateUnixSeconds);
    std::tm utc{};
    gmtime_r(&unixTime, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::string result = text;
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(fraction));
        result += text;
    }
    return result + "Z";
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points
// past U+10FFFF. JSON text holds nothing else, and the settings are written as JSON.
bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = uint8_t(text[i]);
        // Counts the continuation bytes the lead byte announces. 0xC0 and 0xC1 could only start
        // overlong forms, and leads above 0xF4 would pass U+10FFFF, so they are refused along with
        // stray continuation bytes.
        int extra = lead < 0x80                    ? 0
                    : lead >= 0xC2 && lead <= 0xDF ? 1
                    : (lead & 0xF0) == 0xE0        ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                   : -1;
        // The second test refuses a sequence cut off by the end of the text, which keeps the reads
        // below in bounds.
        if (extra < 0 || text.size() - i <= size_t(extra)) return false;
        // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes. E2 82 AC starts as 2, grows to 0x82 and ends as 0x20AC.
        uint32_t code = extra == 0 ? lead : lead & (0x7Fu >> (extra + 1));
        for (int k = 1; k <= extra; ++k) {
            auto next = uint8_t(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3Fu);
        }
        // Two-byte forms need no check here, since the lead range already excludes their overlong
        // encodings.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

// Text from the list as a JSON string, or an error naming where it came from.
Result<nlohmann::json> utf8Json(std::string text, const char* what) {
    if (!isUtf8(text))
        return malformed(std::string("a property list ") + what + " is not UTF-8 text");
    return nlohmann::json(std::move(text));
}

std::string stringValue(plist_t node) {
    uint64_t length = 0;
    // Points into the node, so it is copied and not freed, unlike the key in keyValue.
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::string(text, length) : std::string();
}

std::string keyValue(plist_t node) {
    char* key = nullptr;
    plist_get_key_val(node, &key);
    std::unique_ptr<char, CFree> owned(key);
    return key ? std::string(key) : std::string();
}

// Declared ahead because the container converters and toJson call each other.
Result<nlohmann::json> toJson(plist_t node, int depth);

Result<nlohmann::json> arrayToJson(plist_t node, int depth) {
    nlohmann::json array = nlohmann::json::array();
    uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        auto item = toJson(plist_array_get_item(node, i), depth + 1);
        if (!item) return item;
        array.push_back(std::move(*item));
    }
    return array;
}

Result<nlohmann::json> dictToJson(plist_t node, int depth) {
    nlohmann::json object = nlohmann::json::object();
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    // Owned so that the early returns inside the loop release the iterator as well.
    std::unique_ptr<void, CFree> ownedIter(iter);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &value);
        std::unique_ptr<char, CFree> key(rawKey);
        // The iterator reports the end of the dictionary by leaving the value null.
        if (!value) break;
        std::string name = key ? key.get() : "";
        if (!isUtf8(name)) return malformed("a property list key is not UTF-8 text");
        auto item = toJson(value, depth + 1);
        if (!item) return item;
        // If a key occurs twice, the later entry replaces the earlier one.
        object[name] = std::move(*item);
    }
    return object;
}

nlohmann::json dataToJson(plist_t node) {
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(node, &length);
    if (!bytes) return "";
    return base64Encode(std::span(reinterpret_cast<const uint8_t*>(bytes), size_t(length)));
}

nlohmann::json integerToJson(plist_t node, plist_type type) {
    uint64_t raw = 0;
    if (type == PLIST_UID)
        plist_get_uid_val(node, &raw);
    else
        plist_get_uint_val(node, &raw);
    // Rereads the 64 bits as signed, which brings negative integers back: 0xFFFFFFFFFFFFFFFF
    // becomes -1.
    return static_cast<int64_t>(raw);
}

Result<nlohmann::json> toJson(plist_t node, int depth) {
    // Nesting this deep only comes from hostile input; refuse it before the stack runs out.
    constexpr int deepest = 512;
    if (!node) return malformed("a property list entry has no value");
    // The root has depth 0 and each container adds one, so a node at depth 512 still converts and
    // one at 513 is refused.
    if (depth > deepest)
        return malformed("property list nested deeper than " + std::to_string(deepest));
    plist_type type = plist_get_node_type(node);
    switch (type) {
    case PLIST_DICT:
        return dictToJson(node, depth);
    case PLIST_ARRAY:
        return arrayToJson(node, depth);
    case PLIST_STRING:
        return utf8Json(stringValue(node), "string");
    case PLIST_KEY:
        return utf8Json(keyValue(node), "key");
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return nlohmann::json(value != 0);
    }
    case PLIST_UINT:
    case PLIST_UID:
        return integerToJson(node, type);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return nlohmann::json(value);
    }
    case PLIST_DATE:
        return nlohmann::json(isoDate(node));
    case PLIST_DATA:
        return dataToJson(node);
    case PLIST_NONE:
        break;
    }
    return malformed("a property list entry has an unknown type");
}

} // namespace

Result<nlohmann::json> parsePropertyList(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return malformed("empty data is not a property list");
    // The library takes a 32-bit length, so a larger size would be cut down by the cast below.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return Error{"PropertyList", PropertyListTooLarge, "property list larger than 4 GiB"};
    // Has to look at the raw bytes: keys come back from the library as C strings without a length,
    // so a NUL inside one would silently cut it short.
    if (binaryPlistHasNulInString(bytes))
        return malformed("a property list string holds a NUL character");
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), &root);
    // Owns the tree through every return; the JSON holds its own copies, so it outlives the nodes.
    PlistPtr owned(root);
    if (!root) return malformed("data is neither an XML nor a binary property list");
    return toJson(root, 0);
}

// A failed read gets its own code, while a failed parse keeps the code it came with and gains the
// path in front of its description.
Result<nlohmann::json> readPropertyList(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes) return Error{"PropertyList", PropertyListUnreadable, bytes.error().description};
    auto parsed = parsePropertyList(*bytes);
    if (!parsed)
        return Error{"PropertyList", parsed.error().code,
                     path.string() + ": " + parsed.error().description};
    return parsed;
}

} // namespace duet
