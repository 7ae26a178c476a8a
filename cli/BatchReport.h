#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace duet::cli {

// One row's outcome, as the report and the progress lines tell it.
struct BatchOutcome {
    size_t row = 0, line = 0;
    std::string command, output;
    std::string status; // "done", "skipped", "failed" or "not run"
    std::string error;  // the command's last line, for a failed row
    double wallSeconds = 0, cpuSeconds = 0;
    uintmax_t bytes = 0;
};

// The report: JSON Lines, one record per row, each written and flushed as its row ends so
// that a batch stopped by force still leaves what it did.
class BatchReport {
public:
    // No file: the records go nowhere. Throws Failure when the file cannot be made.
    explicit BatchReport(const std::optional<std::filesystem::path>& path);
    ~BatchReport();
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    void add(const BatchOutcome& outcome);

private:
    std::FILE* file_ = nullptr;
};

} // namespace duet::cli
