#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>

namespace duet {

// Error codes in the "PropertyList" domain.
enum PropertyListError : int {
    PropertyListUnreadable = 1, // the file could not be read
    PropertyListMalformed = 2,  // neither an XML nor a binary property list
    PropertyListTooLarge = 3,   // beyond what the parser can take (4 GiB)
};

// Reads an XML or binary property list as JSON: dictionaries become objects, arrays arrays,
// strings, booleans, integers and reals the same, dates ISO-8601 strings in UTC
// ("2001-01-01T00:00:00Z", with microseconds when there are any) and data base64 strings.
// Integers are read as signed 64-bit numbers, which is how property lists write negative
// ones; the parser cannot tell an unsigned value above 2^63 from a negative one.
Result<nlohmann::json> readPropertyList(const std::filesystem::path& path);
Result<nlohmann::json> parsePropertyList(std::span<const uint8_t> bytes);

} // namespace duet
