// The batch runner with small shell scripts in place of duet-cli, so that a job can fail,
// write nothing, or stop the batch at an exact moment of its own choosing.
#include "TempDir.h"
#include "cli/BatchRunner.h"
#include "cli/JobCommands.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace duet::cli {
namespace {

class BatchRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "manifest.csv") << "rows\n";
        std::ofstream(dir_ / "input.png") << "in";
    }

    // A job whose "command" is script, run by sh with $1 the partial file to write.
    BatchJob job(size_t row, const std::string& script) {
        BatchJob j;
        j.row = row;
        j.line = row + 1;
        j.command = &jobCommand("composite");
        j.inputs = {dir_ / "input.png"};
        j.output = dir_ / "out" / ("row" + std::to_string(row) + ".png");
        j.partial = dir_ / "out" / (".row" + std::to_string(row) + ".partial.png");
        j.arguments = {"-c", script, "sh", j.partial.string()};
        j.stamp = "stamp" + std::to_string(row);
        return j;
    }

    static std::string writes(const std::string& text) { return "printf '" + text + "' > \"$1\""; }

    int run(int cores = 2, bool force = false) {
        BatchReport report(dir_ / "report.jsonl");
        BatchProgress progress(BatchProgress::Style::Quiet, plan_.jobs.size());
        OutputStamp stamp(dir_ / "manifest.csv");
        BatchRunner runner(plan_, {cores, force, "/bin/sh"}, stamp, report, progress);
        return runner.run();
    }

    std::vector<nlohmann::json> report() {
        std::vector<nlohmann::json> records;
        std::ifstream in(dir_ / "report.jsonl");
        for (std::string line; std::getline(in, line);)
            records.push_back(nlohmann::json::parse(line));
        return records;
    }

    std::map<size_t, std::string> statuses() {
        std::map<size_t, std::string> byRow;
        for (const auto& record : report())
            byRow[record["row"].get<size_t>()] = record["status"].get<std::string>();
        return byRow;
    }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<fs::path> leftovers() {
        std::vector<fs::path> partials;
        for (const auto& entry : fs::directory_iterator(dir_ / "out"))
            if (entry.path().filename().string().rfind(".", 0) == 0)
                partials.push_back(entry.path());
        return partials;
    }

    test::TempHome home_;
    test::TempDir dir_;
    BatchPlan plan_;
};

TEST_F(BatchRunnerTest, AFailedRowLeavesNoFileAndTheOthersFinish) {
    plan_.jobs = {job(1, writes("one")),
                  job(2, writes("half") + "; echo 'duet-cli composite: disk full' >&2; exit 1"),
                  job(3, "exit 0"), job(4, writes("four"))};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "one");
    EXPECT_EQ(contents(dir_ / "out" / "row4.png"), "four");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "row2.png"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "row3.png"));
    EXPECT_TRUE(leftovers().empty());
    std::map<size_t, std::string> errors;
    for (const auto& record : report()) {
        errors[record["row"].get<size_t>()] = record["error"].get<std::string>();
        EXPECT_GE(record["wall_seconds"].get<double>(), 0.0);
    }
    EXPECT_EQ(errors[2], "duet-cli composite: disk full");
    EXPECT_EQ(errors[3], "the command wrote no file");
    EXPECT_EQ(statuses(), (std::map<size_t, std::string>{
                              {1, "done"}, {2, "failed"}, {3, "failed"}, {4, "done"}}));
}

TEST_F(BatchRunnerTest, AFinishedRowIsSkippedUntilItsRowOrItsInputChangesOrForce) {
    plan_.jobs = {job(1, writes("first"))};
    ASSERT_EQ(run(), 0);
    plan_.jobs = {job(1, writes("second"))};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "first");
    EXPECT_EQ(statuses()[1], "skipped");

    EXPECT_EQ(run(2, true), 0);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "second");

    plan_.jobs[0].stamp = "an edited row";
    plan_.jobs[0].arguments[1] = writes("third");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "third");

    // An input newer than the output: the row is done again.
    fs::last_write_time(dir_ / "input.png",
                        fs::last_write_time(dir_ / "out" / "row1.png") + std::chrono::hours(1));
    plan_.jobs[0].arguments[1] = writes("fourth");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "fourth");
}

TEST_F(BatchRunnerTest, OneSignalLetsRunningRowsFinishAndStartsNoMore) {
    // Row 1 signals the batch (its parent) while it runs, then finishes its file.
    plan_.jobs = {job(1, "kill -TERM $PPID; " + writes("one")), job(2, writes("two")),
                  job(3, writes("three"))};
    EXPECT_EQ(run(1), 128 + SIGTERM);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "one");
    EXPECT_FALSE(fs::exists(dir_ / "out" / "row2.png"));
    EXPECT_EQ(statuses(),
              (std::map<size_t, std::string>{{1, "done"}, {2, "not run"}, {3, "not run"}}));

    // Run again: the finished row is skipped and the rest are done.
    plan_.jobs[0].arguments[1] = writes("again");
    EXPECT_EQ(run(1), 0);
    EXPECT_EQ(contents(dir_ / "out" / "row1.png"), "one");
    EXPECT_EQ(contents(dir_ / "out" / "row3.png"), "three");
}

TEST_F(BatchRunnerTest, ASecondSignalEndsRunningRowsAndRemovesTheirPartialFiles) {
    // Two different signals, so that neither is merged into the other while pending. The
    // job then waits for good; only the batch's own SIGTERM ends it.
    plan_.jobs = {
        job(1, writes("partial") + "; kill -TERM $PPID; kill -INT $PPID; exec sleep 600")};
    int status = run(1);
    EXPECT_TRUE(status == 128 + SIGTERM || status == 128 + SIGINT) << status;
    EXPECT_FALSE(fs::exists(dir_ / "out" / "row1.png"));
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(statuses()[1], "failed");
}

} // namespace
} // namespace duet::cli
