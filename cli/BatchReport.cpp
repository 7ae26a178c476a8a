#include "cli/BatchReport.h"

#include "cli/Command.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace duet::cli {

namespace {

double rounded(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

} // namespace

BatchReport::BatchReport(const std::optional<std::filesystem::path>& path) {
    if (!path) return;
    file_ = std::fopen(path->c_str(), "w");
    if (!file_)
        throw Failure("cannot write the report " + path->string() + ": " + std::strerror(errno));
}

BatchReport::~BatchReport() {
    if (file_) std::fclose(file_);
}

void BatchReport::add(const BatchOutcome& outcome) {
    if (!file_) return;
    nlohmann::json record = {
        {"row", outcome.row},
        {"line", outcome.line},
        {"command", outcome.command},
        {"output", outcome.output},
        {"status", outcome.status},
        {"error", outcome.error},
        {"wall_seconds", rounded(outcome.wallSeconds)},
        {"cpu_seconds", rounded(outcome.cpuSeconds)},
        {"bytes", outcome.bytes},
    };
    // Invalid UTF-8 in a file name or an error line is replaced rather than refused.
    std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
}

} // namespace duet::cli
