#include "cli/BatchManifest.h"

#include "cli/Command.h"
#include "cli/CsvTable.h"
#include "platform/base/Files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace duet::cli {

namespace {

// Far more rows than any shoot: a larger file is not a manifest someone wrote.
constexpr uintmax_t maxManifestBytes = 256u << 20;

// "input", "input1", "input2", ...: the position of an input column (0 for "input"), or -1.
int inputColumnIndex(const std::string& name) {
    if (name == "input" || name == "inputs") return 0;
    if (name.rfind("input", 0) != 0 || name.size() == 5) return -1;
    std::string digits = name.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 3) return -1;
    int n = std::stoi(digits);
    return n >= 1 ? n - 1 : -1;
}

std::string columnName(std::string name) {
    while (name.rfind("-", 0) == 0)
        name.erase(0, 1);
    return name;
}

// Puts one named cell in its place in the row.
void place(BatchRow& row, const std::string& name, const std::string& value) {
    if (name == "command") {
        row.command = value;
    } else if (name == "output" || name == "o") {
        row.output = value;
    } else if (int index = inputColumnIndex(name); index >= 0) {
        if (row.inputs.size() <= size_t(index)) row.inputs.resize(size_t(index) + 1);
        row.inputs[size_t(index)] = value;
    } else {
        row.options.emplace_back(name, value);
    }
}

// Inputs are numbered columns: a gap (input1 and input3 but no input2) is a mistake.
void closeInputs(BatchRow& row) {
    if (std::find(row.inputs.begin(), row.inputs.end(), "") != row.inputs.end() && !row.problem)
        row.problem = "its inputs leave a gap (an input column is empty)";
}

std::vector<BatchRow> parseCsv(std::string_view text) {
    CsvTable table = CsvTable::parse(text);
    if (table.problem) throw Failure("the manifest is not valid CSV: " + *table.problem);
    if (table.records.empty()) throw Failure("the manifest is empty");
    std::vector<std::string> header;
    for (const auto& cell : table.records[0].cells)
        header.push_back(columnName(cell));
    if (std::find(header.begin(), header.end(), "command") == header.end())
        throw Failure("the manifest is neither JSON Lines nor CSV with a header row naming its "
                      "columns (command, input1, input2, output and the options)");
    std::vector<BatchRow> rows;
    for (size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        BatchRow row;
        row.number = r;
        row.line = record.line;
        if (record.cells.size() != header.size())
            row.problem = "it has " + std::to_string(record.cells.size()) + " cells where the " +
                          "header names " + std::to_string(header.size());
        for (size_t c = 0; c < std::min(header.size(), record.cells.size()); ++c)
            if (!record.cells[c].empty()) place(row, header[c], record.cells[c]);
        closeInputs(row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// A JSON value as a cell would hold it; nothing for null.
std::optional<std::string> cellText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_array()) {
        std::string joined;
        for (const auto& item : value) {
            auto text = cellText(item);
            if (!text) continue;
            joined += (joined.empty() ? "" : ";") + *text;
        }
        return joined;
    }
    return value.dump();
}

BatchRow rowFromJson(const std::string& line, size_t number, size_t lineNumber) {
    BatchRow row;
    row.number = number;
    row.line = lineNumber;
    auto object = nlohmann::ordered_json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        row.problem = "it is not a JSON object";
        return row;
    }
    for (const auto& [key, value] : object.items()) {
        std::string name = columnName(key);
        if (name == "inputs" && value.is_array()) {
            for (const auto& input : value)
                row.inputs.push_back(cellText(input).value_or(""));
            continue;
        }
        if (auto text = cellText(value); text && !text->empty()) place(row, name, *text);
    }
    closeInputs(row);
    return row;
}

std::vector<BatchRow> parseJsonLines(std::string_view text) {
    std::vector<BatchRow> rows;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        ++lineNumber;
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        rows.push_back(rowFromJson(line, rows.size() + 1, lineNumber));
    }
    return rows;
}

} // namespace

std::string BatchRow::canonicalText() const {
    auto sorted = options;
    std::sort(sorted.begin(), sorted.end());
    nlohmann::json text = {{"command", command}, {"inputs", inputs}, {"output", output}};
    for (const auto& [name, value] : sorted)
        text["options"].push_back({name, value});
    return text.dump();
}

std::vector<BatchRow> BatchManifest::parse(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) throw Failure("the manifest is empty");
    if (text.find('\0') != std::string_view::npos)
        throw Failure("the manifest is neither CSV nor JSON Lines (it holds binary data)");
    if (text[first] == '{') return parseJsonLines(text);
    return parseCsv(text);
}

std::vector<BatchRow> BatchManifest::read(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw Failure("the manifest " + path.string() + " is not a file");
    if (std::filesystem::file_size(path, ec) > maxManifestBytes)
        throw Failure("the manifest " + path.string() + " is larger than 256 MB");
    auto bytes = readFile(path);
    if (!bytes)
        throw Failure("cannot read the manifest " + path.string() + ": " +
                      bytes.error().description);
    return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

} // namespace duet::cli
