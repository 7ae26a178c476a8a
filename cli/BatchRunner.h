#pragma once

#include "cli/BatchPlan.h"
#include "cli/BatchProgress.h"
#include "cli/BatchReport.h"
#include "cli/OutputStamp.h"

#include <chrono>
#include <map>
#include <sys/resource.h>
#include <sys/types.h>

namespace duet::cli {

struct RunnerSettings {
    int cores = 1;      // how many cores the jobs may keep busy at once
    bool force = false; // redo rows whose output is up to date
    // The program each job's words are given to: duet-cli itself.
    std::filesystem::path program = "/proc/self/exe";
};

// Runs a checked batch: each job is a duet-cli process of its own (its own scratch folders,
// its own memory, so that one row's failure never touches another's), started in row order
// as long as the cores allow. A job writes beside its output and its file takes the final
// name only once the command succeeded, so a file present is a file finished.
//
// The first Ctrl+C or SIGTERM stops starting jobs and lets the running ones finish (on a
// terminal Ctrl+C reaches them as well, and their partial files are removed); a second one
// ends them.
class BatchRunner {
public:
    BatchRunner(const BatchPlan& plan, RunnerSettings settings, const OutputStamp& stamp,
                BatchReport& report, BatchProgress& progress);

    // 0 when every job is done or skipped, 1 when one failed, 128 + the signal when stopped.
    int run();
    // "38 done, 2 skipped, 0 failed".
    std::string counts() const;

private:
    struct Running {
        const BatchJob* job;
        int cores;
        std::chrono::steady_clock::time_point start;
        std::filesystem::path log;
    };

    void reapEnded();
    void startWhatFits();
    bool start(const BatchJob& job, int cores);
    void finish(pid_t pid, int status, const ::rusage& usage);
    void handleSignal();
    void reportNotRun();
    void record(BatchOutcome outcome);
    BatchOutcome outcomeFor(const BatchJob& job, const std::string& status) const;

    const BatchPlan& plan_;
    RunnerSettings settings_;
    const OutputStamp& stamp_;
    BatchReport& report_;
    BatchProgress& progress_;

    size_t next_ = 0; // the next job to start
    int busy_ = 0;    // cores the running jobs keep busy
    std::map<pid_t, Running> running_;
    int signalsSeen_ = 0;
    size_t done_ = 0, skipped_ = 0, failed_ = 0;
};

} // namespace duet::cli
