#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duet::cli {

// Comma-separated text as spreadsheets write it: a cell in double quotes may hold commas,
// line breaks and doubled quotes; lines end in LF or CRLF.
struct CsvRecord {
    size_t line = 0; // where the record starts, from 1
    std::vector<std::string> cells;
};

struct CsvTable {
    std::vector<CsvRecord> records; // blank lines left out
    // Set when the text is not CSV (a quote left open, text after a closing quote).
    std::optional<std::string> problem;

    static CsvTable parse(std::string_view text);
};

} // namespace duet::cli
