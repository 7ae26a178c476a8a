#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <vector>

namespace duet {

// A JSON array of records, all or nothing: one entry that does not decode fails the list.
// Record supplies `static std::optional<Record> decode(const nlohmann::json&)`.
template <typename Record>
std::optional<std::vector<Record>> decodeRecordList(std::span<const uint8_t> body) {
    auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    std::vector<Record> records;
    records.reserve(parsed.size());
    for (const auto& entry : parsed) {
        auto record = Record::decode(entry);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
}

} // namespace duet
