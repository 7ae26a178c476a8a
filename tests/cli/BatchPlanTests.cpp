// Checking a batch before it runs: every bad row is named with its reason, and a good row
// becomes exactly the duet-cli words that a person would type for it.
#include "TempDir.h"
#include "cli/BatchManifest.h"
#include "cli/BatchPlan.h"
#include "platform/base/Files.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace duet::cli {
namespace {

class BatchPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "in" / "folder");
        fs::create_directories(dir_ / "out");
        for (const char* name : {"a.png", "b.png", "c.mp4", "d.mp4"})
            std::ofstream(dir_ / "in" / name) << "x";
        settings_.inputFolder = dir_ / "in";
        settings_.outputFolder = dir_ / "out";
    }

    BatchPlan plan(const std::string& rows,
                   const std::string& header = "command,input1,input2,mode,transparent,param,"
                                               "output") {
        return BatchPlan::make(BatchManifest::parse(header + "\n" + rows), settings_);
    }

    test::TempDir dir_;
    BatchSettings settings_;
};

TEST_F(BatchPlanTest, AGoodRowBecomesTheCommandsOwnWords) {
    auto checked = plan("composite,a.png,b.png,multiply,,,,x/1.jpg\n"
                        "export,a.png,,,true,,,2.png\n"
                        "filter,a.png,,,,\"inputRadius=3;inputCenter=1,2\",CIGaussianBlur,3.png\n"
                        "video merge,c.mp4,d.mp4,,,,,4.mp4\n",
                        "command,input1,input2,mode,transparent,param,name,output");
    ASSERT_TRUE(checked.problems.empty()) << checked.problems[0].description;
    ASSERT_EQ(checked.jobs.size(), 4u);
    fs::path in = fs::absolute(dir_ / "in"), out = fs::absolute(dir_ / "out");
    const BatchJob& first = checked.jobs[0];
    EXPECT_EQ(first.output, out / "x" / "1.jpg");
    EXPECT_EQ(first.partial.parent_path(), out / "x");
    EXPECT_EQ(first.partial.extension(), ".jpg"); // the command picks its format by it
    EXPECT_EQ(first.arguments, (std::vector<std::string>{
                                   "composite", (in / "a.png").string(), (in / "b.png").string(),
                                   "--mode", "multiply", "-o", first.partial.string()}));
    EXPECT_EQ(checked.jobs[1].arguments[2], "--transparent");
    EXPECT_EQ(std::vector<std::string>(checked.jobs[2].arguments.begin() + 2,
                                       checked.jobs[2].arguments.end() - 2),
              (std::vector<std::string>{"--param", "inputRadius=3", "--param", "inputCenter=1,2",
                                        "--name", "CIGaussianBlur"}));
    EXPECT_EQ(checked.jobs[3].command->name, "video merge");
    EXPECT_GT(checked.jobs[3].command->cores, 1);
    EXPECT_NE(checked.jobs[0].stamp, checked.jobs[1].stamp);
}

TEST_F(BatchPlanTest, EveryBadRowIsNamedWithItsReason) {
    fs::create_symlink("/etc", dir_ / "out" / "link");
    const std::pair<std::string, std::string> cases[] = {
        {"composite,a.png,missing.png,multiply,,,1.jpg", "missing.png does not exist"},
        {"composite,a.png,folder,multiply,,,1.jpg", "is a folder"},
        {"composite,a.png,/dev/zero,multiply,,,1.jpg", "not a regular file"},
        {"blur,a.png,,,,,1.jpg", "unknown command blur"},
        {"composite,a.png,,multiply,,,1.jpg", "takes 2 input(s), the row gives 1"},
        {"composite,a.png,b.png,multiply,true,,1.jpg", "unknown option --transparent"},
        {"export,a.png,,,maybe,,1.jpg", "--transparent is a flag"},
        {"composite,a.png,b.png,multiply,,,", "no output"},
        {"composite,a.png,b.png,multiply,,,../1.jpg", "climbs out"},
        {"composite,a.png,b.png,multiply,,,/tmp/1.jpg", "outside the output folder"},
        {"composite,a.png,b.png,multiply,,,link/passwd.jpg", "outside the output folder"},
        {",a.png,b.png,multiply,,,1.jpg", "no command"},
        {"composite,a.png,b.png,,,,1.jpg", "missing --mode for composite"},
        {"filter,a.png,,,,,1.png", "missing --name for filter"},
        {"video look,c.mp4,,,,,1.mov", "missing --look for video look"},
        {"video crop,c.mp4,,,,,1.mp4", "missing --rect for video crop"},
    };
    for (const auto& [row, why] : cases) {
        auto checked = plan(row + "\n");
        ASSERT_EQ(checked.problems.size(), 1u) << row;
        EXPECT_TRUE(checked.jobs.empty()) << row;
        EXPECT_NE(checked.problems[0].description.find(why), std::string::npos)
            << row << ": " << checked.problems[0].description;
    }
}

TEST_F(BatchPlanTest, TwoRowsWritingOneFileAreBothRefusedEvenInAnotherWorkersShare) {
    settings_.rows = RowSelection::parse("1/2"); // this worker takes rows 1 and 3
    auto checked = plan("composite,a.png,b.png,multiply,,,same.jpg\n"
                        "composite,b.png,a.png,multiply,,,./same.jpg\n"
                        "composite,a.png,b.png,screen,,,other.jpg\n");
    EXPECT_EQ(checked.selected, 2u);
    ASSERT_EQ(checked.problems.size(), 1u);
    EXPECT_EQ(checked.problems[0].row, 1u);
    EXPECT_EQ(checked.problems[0].command, "composite") << "the report names the row's command";
    EXPECT_NE(checked.problems[0].description.find("as row 2 does"), std::string::npos);
    ASSERT_EQ(checked.jobs.size(), 1u);
    EXPECT_EQ(checked.jobs[0].row, 3u);
}

TEST_F(BatchPlanTest, OutsideTheFolderIsAllowedOnlyWhenAsked) {
    settings_.allowOutside = true;
    auto checked = plan("composite,a.png,b.png,multiply,,,../elsewhere/1.jpg\n");
    ASSERT_TRUE(checked.problems.empty());
    EXPECT_EQ(checked.jobs[0].output, fs::absolute(dir_ / "elsewhere" / "1.jpg"));
}

} // namespace
} // namespace duet::cli
