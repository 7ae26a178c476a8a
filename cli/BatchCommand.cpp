#include "cli/Arguments.h"
#include "cli/BatchManifest.h"
#include "cli/BatchPlan.h"
#include "cli/BatchProgress.h"
#include "cli/BatchReport.h"
#include "cli/BatchRunner.h"
#include "cli/Command.h"
#include "cli/OutputStamp.h"

#include <chrono>
#include <cstdio>
#include <sched.h>

namespace fs = std::filesystem;

namespace duet::cli {

namespace {

// The cores this process may run on (a taskset or a scheduler's allocation), not the
// machine's count.
int availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

BatchSettings settingsFrom(const Arguments& args, const fs::path& manifest) {
    BatchSettings settings;
    settings.inputFolder = fs::absolute(manifest).parent_path();
    settings.outputFolder =
        fs::absolute(args.value("output").value_or(settings.inputFolder.string()));
    std::error_code ec;
    fs::create_directories(settings.outputFolder, ec);
    if (!fs::is_directory(settings.outputFolder, ec))
        throw Failure("cannot make the output folder " + settings.outputFolder.string());
    settings.allowOutside = args.has("allow-outside");
    if (auto rows = args.value("rows")) settings.rows = RowSelection::parse(*rows);
    return settings;
}

void sayProblems(const BatchPlan& plan, BatchProgress& progress) {
    for (const auto& problem : plan.problems)
        progress.say("row " + std::to_string(problem.row) + " (line " +
                     std::to_string(problem.line) + "): " + problem.description);
}

void reportProblems(const BatchPlan& plan, BatchReport& report, bool othersRun) {
    for (const auto& problem : plan.problems)
        report.add({problem.row, problem.line, problem.command, problem.output, "failed",
                    problem.description});
    if (othersRun || plan.problems.empty()) return;
    for (const auto& job : plan.jobs)
        report.add({job.row, job.line, job.command->name, job.output.string(), "not run", ""});
}

// "-j N" and "-jN" as make and parallel write them.
std::vector<std::string> withJobsSpelledOut(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const auto& word : words) {
        if (word == "-j")
            out.push_back("--jobs");
        else if (word.rfind("-j", 0) == 0 && word.size() > 2 && word[2] != '-')
            out.insert(out.end(), {"--jobs", word.substr(2)});
        else
            out.push_back(word);
    }
    return out;
}

} // namespace

// `duet-cli batch MANIFEST`: many jobs of the other commands, checked first, run side by side,
// and skipped when a run before already finished them.
int runBatch(const std::vector<std::string>& words) {
    Arguments args(withJobsSpelledOut(words), {"jobs", "output", "rows", "report"},
                   {"force", "keep-going", "allow-outside", "quiet"});
    args.expectPositionals(1, "MANIFEST");
    fs::path manifest = args.positionals()[0];
    int cores = args.integer("jobs", availableCores(), 1, 4096);
    BatchSettings settings = settingsFrom(args, manifest);
    auto started = std::chrono::steady_clock::now();

    BatchPlan plan = BatchPlan::make(BatchManifest::read(manifest), settings);
    std::optional<fs::path> reportPath;
    if (auto path = args.value("report")) reportPath = *path;
    BatchReport report(reportPath);
    BatchProgress progress(BatchProgress::styleFor(args.has("quiet")), plan.selected);
    sayProblems(plan, progress);
    bool keepGoing = args.has("keep-going");
    reportProblems(plan, report, keepGoing);
    if (!plan.problems.empty() && !keepGoing) {
        progress.say("nothing ran: " + std::to_string(plan.problems.size()) + " of " +
                     std::to_string(plan.selected) +
                     " rows have problems (--keep-going runs the others)");
        return 1;
    }

    BatchRunner runner(plan, {cores, args.has("force")}, OutputStamp(manifest), report, progress);
    int status = runner.run();
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", elapsed);
    std::string failedRows =
        plan.problems.empty() ? "" : ", " + std::to_string(plan.problems.size()) + " not valid";
    progress.summary(runner.counts() + failedRows + " of " + std::to_string(plan.selected) +
                     " rows in " + time + " s");
    return status == 0 && !plan.problems.empty() ? 1 : status;
}

} // namespace duet::cli
