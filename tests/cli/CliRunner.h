#pragma once

// Runs duet-cli as a user would, in a folder of the test's, with its home inside that
// folder, and hands back the exit status and what it printed.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace duet::test {

struct CliRun {
    int status;
    std::string out, err;

    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream text(out);
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline CliRun runCli(const std::filesystem::path& dir, const std::string& args) {
    std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
    std::string cmd = "cd '" + dir.string() + "' && DUET_HOME='" + (dir / "home").string() + "' '" +
                      DUET_CLI_PATH + "' " + args + " >'" + out + "' 2>'" + err + "'";
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out), readText(err)};
}

} // namespace duet::test
