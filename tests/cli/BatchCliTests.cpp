// duet-cli batch as a person runs it: a manifest of jobs gives the same files as the
// commands typed one by one, whatever the split over workers.
#include "CliRunner.h"
#include "TempDir.h"
#include "platform/graphics/ImageCodec.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace duet {
namespace {

class BatchCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            Bitmap b(48 + 8 * i, 36);
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) {
                    uint8_t* p = b.row(y) + 4 * x;
                    p[0] = uint8_t(40 * i + x), p[1] = uint8_t(3 * y), p[2] = uint8_t(200 - x);
                    p[3] = 255;
                }
            ASSERT_TRUE(
                writeImageFile(b, dir_ / ("p" + std::to_string(i) + ".png"), ImageFileType::PNG));
        }
        // Each row as the command a person would type, and the same row in the manifest.
        commands_ = {
            {"composite p0.png p1.png --mode multiply --alpha 0.5",
             "composite,p0.png,p1.png,multiply,0.5,,,,"},
            {"composite p2.png p3.png --mode screen", "composite,p2.png,p3.png,screen,,,,,"},
            {"photo p1.png p2.png --fg-row 3", "photo,p1.png,p2.png,,,3,,,"},
            {"filter p3.png --name CISepiaTone", "filter,p3.png,,,,,CISepiaTone,,"},
            {"export p0.png --transparent", "export,p0.png,,,,,,true,"},
        };
        std::ofstream manifest(dir_ / "shoot.csv");
        manifest << "command,input1,input2,mode,alpha,fg-row,name,transparent,output\n";
        for (size_t i = 0; i < commands_.size(); ++i)
            manifest << commands_[i].second << outputName(i) << "\n";
    }

    static std::string outputName(size_t i) {
        return "out/r" + std::to_string(i) + (i % 2 ? ".png" : ".jpg");
    }

    static std::string bytes(const fs::path& path) { return test::readText(path); }

    test::CliRun run(const std::string& args) { return test::runCli(dir_.path(), args); }

    test::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> commands_;
};

TEST_F(BatchCliTest, AManifestGivesTheFilesOfTheCommandsTypedOneByOne) {
    auto batch = run("batch shoot.csv -j 3 --report report.jsonl");
    ASSERT_EQ(batch.status, 0) << batch.err;
    EXPECT_NE(batch.err.find("5 done, 0 skipped, 0 failed of 5 rows"), std::string::npos)
        << batch.err;
    fs::create_directories(dir_ / "typed");
    for (size_t i = 0; i < commands_.size(); ++i) {
        std::string typed = "typed/" + fs::path(outputName(i)).filename().string();
        auto one = run(commands_[i].first + " -o " + typed);
        ASSERT_EQ(one.status, 0) << commands_[i].first << ": " << one.err;
        EXPECT_EQ(bytes(dir_ / outputName(i)), bytes(dir_ / typed)) << commands_[i].first;
    }
    auto report = test::readText(dir_ / "report.jsonl");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 5);
    EXPECT_EQ(report.find("\"failed\""), std::string::npos);

    auto again = run("batch shoot.csv");
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.err.find("0 done, 5 skipped"), std::string::npos) << again.err;
}

TEST_F(BatchCliTest, WorkersWithHomesOfTheirOwnTogetherMakeWhatOneRunMakes) {
    ASSERT_EQ(run("batch shoot.csv -o whole").status, 0);
    std::vector<std::string> workers;
    for (int i = 0; i < 3; ++i)
        workers.push_back("batch shoot.csv -o split --rows " + std::to_string(i) + "/3");
    for (const auto& worker : test::runCliTogether(dir_.path(), workers))
        EXPECT_EQ(worker.status, 0) << worker.err;
    for (size_t i = 0; i < commands_.size(); ++i)
        EXPECT_EQ(bytes(dir_ / "whole" / outputName(i)), bytes(dir_ / "split" / outputName(i)))
            << outputName(i);
}

TEST_F(BatchCliTest, ABadRowStopsTheBatchUnlessKeepGoingAndThenFailsAlone) {
    std::ofstream(dir_ / "shoot.csv", std::ios::app)
        << "composite,p0.png,missing.png,normal,,,,,out/bad.jpg\n"
        << "composite,p0.png,p1.png,normal,,,,,out/bad.xyz\n";
    auto stopped = run("batch shoot.csv");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("row 6 (line 7): input missing.png does not exist"),
              std::string::npos)
        << stopped.err;
    EXPECT_FALSE(fs::exists(dir_ / "out"));

    auto going = run("batch shoot.csv --keep-going --quiet");
    EXPECT_EQ(going.status, 1);
    EXPECT_NE(going.err.find("row 7 (line 8) failed: duet-cli composite: unknown output format"),
              std::string::npos)
        << going.err;
    EXPECT_TRUE(going.out.empty()) << going.out;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path(); // no partial left
        ++files;
    }
    EXPECT_EQ(files, commands_.size());
}

} // namespace
} // namespace duet
