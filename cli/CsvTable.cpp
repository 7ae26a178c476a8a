#include "cli/CsvTable.h"

namespace duet::cli {

namespace {

class CsvParser {
public:
    explicit CsvParser(std::string_view text) : text_(text) {}

    CsvTable run() {
        CsvTable table;
        while (pos_ < text_.size() && !table.problem) {
            CsvRecord record{line_, {}};
            table.problem = readRecord(record.cells);
            bool blank = record.cells.size() == 1 && record.cells[0].empty();
            if (!blank) table.records.push_back(std::move(record));
        }
        return table;
    }

private:
    // One record up to its line end; a problem names the line.
    std::optional<std::string> readRecord(std::vector<std::string>& cells) {
        for (;;) {
            std::string cell;
            if (auto problem = readCell(cell)) return problem;
            cells.push_back(std::move(cell));
            if (pos_ >= text_.size()) return std::nullopt;
            char c = text_[pos_++];
            if (c == ',') continue;
            if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
            ++line_;
            return std::nullopt;
        }
    }

    std::optional<std::string> readCell(std::string& cell) {
        if (pos_ < text_.size() && text_[pos_] == '"') return readQuoted(cell);
        while (pos_ < text_.size() && !isCellEnd(text_[pos_])) {
            if (text_[pos_] == '"')
                return "line " + std::to_string(line_) + ": a quote inside an unquoted cell";
            cell += text_[pos_++];
        }
        return std::nullopt;
    }

    std::optional<std::string> readQuoted(std::string& cell) {
        size_t opened = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                return "line " + std::to_string(opened) + ": a quoted cell is never closed";
            char c = text_[pos_++];
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    cell += '"', ++pos_;
                    continue;
                }
                if (pos_ < text_.size() && !isCellEnd(text_[pos_]))
                    return "line " + std::to_string(line_) + ": text after a closing quote";
                return std::nullopt;
            }
            if (c == '\n') ++line_;
            cell += c;
        }
    }

    static bool isCellEnd(char c) { return c == ',' || c == '\n' || c == '\r'; }

    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

} // namespace

CsvTable CsvTable::parse(std::string_view text) {
    return CsvParser(text).run();
}

} // namespace duet::cli
