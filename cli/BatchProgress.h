#pragma once

#include "cli/BatchReport.h"

#include <chrono>
#include <string>

namespace duet::cli {

// What a person running a batch sees: on a terminal one line that keeps itself up to date
// (rows finished of all, rate, time left); elsewhere a plain line per row; with --quiet only
// failures. Failures always get their own line on standard error.
class BatchProgress {
public:
    enum class Style { Terminal, Lines, Quiet };

    BatchProgress(Style style, size_t total);
    // The style for standard error as it is: a terminal or not, unless quiet.
    static Style styleFor(bool quiet);

    void started(size_t running);
    void finished(const BatchOutcome& outcome, size_t running);
    void say(const std::string& line); // a message of the batch's own, on standard error
    // The closing summary; ends the terminal line.
    void summary(const std::string& line);

private:
    void redraw(size_t running);
    void clearLine();

    Style style_;
    size_t total_, ended_ = 0, worked_ = 0; // worked: rows that ran rather than were skipped
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool lineShown_ = false;
};

} // namespace duet::cli
