/*
 * Finds a key and checks its JSON type before reading it, so a mismatch gives nothing instead of
 * an exception.
 */
#include "promo/JSONFields.h"

#include <limits>

namespace duet {

const nlohmann::json* JSONFields::member(const char* key) const {
    if (!value_.is_object()) return nullptr;
    auto found = value_.find(key);
    // Points into the caller's JSON value, so it is valid only while that value lives unchanged.
    return found == value_.end() ? nullptr : &*found;
}

std::optional<std::string> JSONFields::string(const char* key) const {
    auto* found = member(key);
    if (!found || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<int64_t> JSONFields::integer(const char* key) const {
    auto* found = member(key);
    if (!found) return std::nullopt;
    // Unsigned comes first because is_number_integer is true for unsigned numbers too;
    // 9223372036854775808 would not fit and gives nothing.
    if (found->is_number_unsigned()) {
        auto value = found->get<uint64_t>();
        if (value > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(value);
    }
    if (found->is_number_integer()) return found->get<int64_t>();
    return std::nullopt;
}

} // namespace duet
