#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace duet {

// Strict reads of one JSON object's members: a key that is missing, null or of another
// type gives nothing, so a record can refuse to decode rather than guess.
class JSONFields {
public:
    explicit JSONFields(const nlohmann::json& value) : value_(value) {}

    bool isObject() const { return value_.is_object(); }
    std::optional<std::string> string(const char* key) const;
    // Whole numbers only (no fractions, nothing outside 64 bits).
    std::optional<int64_t> integer(const char* key) const;

private:
    const nlohmann::json* member(const char* key) const;

    const nlohmann::json& value_;
};

} // namespace duet
