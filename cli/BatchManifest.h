#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace duet::cli {

// One job of a batch as the manifest writes it, before anything is checked.
struct BatchRow {
    size_t number = 0; // from 1, in the manifest's order
    size_t line = 0;   // where it stands in the manifest, for messages
    std::string command;
    std::vector<std::string> inputs;
    // Options by their command-line names without "--", in the manifest's order. A flag's
    // value is its cell as written ("true", "false", ...); a repeated option holds its values
    // joined by ';'.
    std::vector<std::pair<std::string, std::string>> options;
    std::string output;
    std::optional<std::string> problem; // why the row could not be read

    // The row in one canonical text: what a finished output is stamped with, so that an
    // edited row is redone.
    std::string canonicalText() const;
};

// A batch manifest: CSV with a header row (columns command, input or input1, input2, ...,
// output, and one column per option), or JSON Lines (one object a line with the same keys;
// "inputs" may be an array). Empty cells and null values are options not given.
class BatchManifest {
public:
    // Throws Failure when the file cannot be read or is neither kind of manifest.
    static std::vector<BatchRow> read(const std::filesystem::path& path);
    static std::vector<BatchRow> parse(std::string_view text);
};

} // namespace duet::cli
