#include "CliRunner.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace duet::test {
namespace {

std::string shippedVersion() {
    std::ifstream in(DUET_INFO_JSON);
    return nlohmann::json::parse(in).at("CFBundleShortVersionString").get<std::string>();
}

// Runs a program of the build with the words given, without a display.
CliRun runProgram(const std::filesystem::path& dir, const std::string& program,
                  const std::string& args) {
    const std::string cmd = "cd '" + dir.string() +
                            "' && env -u DISPLAY -u WAYLAND_DISPLAY "
                            "DUET_HOME='" +
                            (dir / "home").string() + "' '" + program + "' " + args +
                            " >stdout.txt 2>stderr.txt";
    const int raw = std::system(cmd.c_str());
    return collected(dir, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "");
}

TEST(VersionTest, TheBuildAndBothProgramsTellTheVersionOfInfoJson) {
    TempDir dir;
    const std::string version = shippedVersion();
    EXPECT_EQ(std::string(DUET_PROJECT_VERSION), version);
    const std::pair<const char*, const char*> programs[] = {{"duet-cli", DUET_CLI_PATH},
#ifdef DUET_APP_PATH
                                                            {"duet", DUET_APP_PATH}
#endif
    };
    for (const auto& [name, path] : programs) {
        SCOPED_TRACE(name);
        const CliRun v = runProgram(dir.path(), path, "--version");
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.out, std::string(name) + " " + version + "\n");
        const CliRun h = runProgram(dir.path(), path, "--help");
        EXPECT_EQ(h.status, 0);
        EXPECT_NE(h.out.find("usage: " + std::string(name)), std::string::npos) << h.out;
        EXPECT_NE(h.out.find("--version"), std::string::npos);
    }
}

#ifdef DUET_APP_PATH
TEST(VersionTest, TheAppRefusesASizeOutOfRangeWithItsUsage) {
    TempDir dir;
    const CliRun r = runProgram(dir.path(), DUET_APP_PATH, "--size 10x10");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size takes WIDTHxHEIGHT"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: duet"), std::string::npos);
}
#endif

} // namespace
} // namespace duet::test
