#include "cli/BatchProgress.h"

#include <cstdio>
#include <unistd.h>

namespace duet::cli {

namespace {

std::string clock(double seconds) {
    long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

BatchProgress::BatchProgress(Style style, size_t total) : style_(style), total_(total) {}

BatchProgress::Style BatchProgress::styleFor(bool quiet) {
    if (quiet) return Style::Quiet;
    return ::isatty(STDERR_FILENO) ? Style::Terminal : Style::Lines;
}

void BatchProgress::started(size_t running) {
    if (style_ == Style::Terminal) redraw(running);
}

void BatchProgress::finished(const BatchOutcome& outcome, size_t running) {
    ++ended_;
    if (outcome.status == "done" || outcome.status == "failed") ++worked_;
    if (outcome.status == "failed") {
        say("row " + std::to_string(outcome.row) + " (line " + std::to_string(outcome.line) +
            ") failed: " + outcome.error);
    } else if (style_ == Style::Lines) {
        std::printf("row %zu %s %s\n", outcome.row, outcome.status.c_str(), outcome.output.c_str());
        std::fflush(stdout);
    }
    if (style_ == Style::Terminal) redraw(running);
}

void BatchProgress::say(const std::string& line) {
    clearLine();
    std::fprintf(stderr, "duet-cli batch: %s\n", line.c_str());
}

void BatchProgress::summary(const std::string& line) {
    clearLine();
    if (style_ != Style::Quiet) std::fprintf(stderr, "duet-cli batch: %s\n", line.c_str());
}

void BatchProgress::redraw(size_t running) {
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string pace;
    if (worked_ > 0 && elapsed > 0) {
        double rate = double(worked_) / elapsed;
        char text[64];
        std::snprintf(text, sizeof text, ", %.2f rows/s, about %s left", rate,
                      clock(double(total_ - ended_) / rate).c_str());
        pace = text;
    }
    std::fprintf(stderr, "\r\033[Kbatch: %zu of %zu rows, %zu running%s", ended_, total_, running,
                 pace.c_str());
    std::fflush(stderr);
    lineShown_ = true;
}

void BatchProgress::clearLine() {
    if (!lineShown_) return;
    std::fprintf(stderr, "\r\033[K");
    lineShown_ = false;
}

} // namespace duet::cli
