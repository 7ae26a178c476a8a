#pragma once

#include "cli/BatchPlan.h"

#include <filesystem>

namespace duet::cli {

// What makes a batch resumable: a finished output carries its row's fingerprint (an extended
// attribute, written before the file takes its final name), so that a file present, stamped
// with the same row and newer than its inputs is a job already done. Where the file system
// keeps no attributes, the output must be newer than the manifest instead.
class OutputStamp {
public:
    explicit OutputStamp(std::filesystem::path manifest) : manifest_(std::move(manifest)) {}

    bool isUpToDate(const BatchJob& job) const;
    // Marks the command's finished file (still at job.partial) as job's output.
    void mark(const BatchJob& job) const;

private:
    std::filesystem::path manifest_;
};

} // namespace duet::cli
