#pragma once

#include "cli/BatchManifest.h"
#include "cli/JobCommands.h"
#include "cli/RowSelection.h"

#include <filesystem>
#include <string>
#include <vector>

namespace duet::cli {

// A row that passed every check: the duet-cli words that do it and the files it touches.
struct BatchJob {
    size_t row = 0, line = 0;
    const JobCommand* command = nullptr;
    std::vector<std::filesystem::path> inputs;
    std::filesystem::path output;  // where the finished file goes
    std::filesystem::path partial; // where the command writes it, beside output
    // The words after "duet-cli", writing to partial.
    std::vector<std::string> arguments;
    std::string stamp; // the row's fingerprint, kept with its finished output
};

struct BatchProblem {
    size_t row = 0, line = 0;
    std::string description;
    std::string output;  // as the row wrote it, for the report
    std::string command; // as the row wrote it, for the report
};

struct BatchSettings {
    std::filesystem::path inputFolder;  // relative inputs start here (the manifest's folder)
    std::filesystem::path outputFolder; // relative outputs start here, and outputs stay inside
    bool allowOutside = false;          // outputs may also go anywhere else
    RowSelection rows;
};

// Every selected row checked before anything runs: the command and its options as the
// command reads them, inputs that are files, outputs inside the output folder and written by
// one row only.
struct BatchPlan {
    std::vector<BatchJob> jobs;
    std::vector<BatchProblem> problems;
    size_t selected = 0;

    static BatchPlan make(const std::vector<BatchRow>& rows, const BatchSettings& settings);
};

} // namespace duet::cli
