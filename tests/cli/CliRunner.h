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

// The shell words that run duet-cli with args in dir, its output going to files named by tag.
inline std::string cliCommand(const std::filesystem::path& dir, const std::string& args,
                              const std::string& tag) {
    return "DUET_HOME='" + (dir / "home").string() + "' '" + DUET_CLI_PATH + "' " + args + " >'" +
           (dir / ("stdout" + tag + ".txt")).string() + "' 2>'" +
           (dir / ("stderr" + tag + ".txt")).string() + "'";
}

inline CliRun collected(const std::filesystem::path& dir, int status, const std::string& tag) {
    return {status, readText(dir / ("stdout" + tag + ".txt")),
            readText(dir / ("stderr" + tag + ".txt"))};
}

inline CliRun runCli(const std::filesystem::path& dir, const std::string& args) {
    std::string cmd = "cd '" + dir.string() + "' && " + cliCommand(dir, args, "");
    int raw = std::system(cmd.c_str());
    return collected(dir, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "");
}

// Runs duet-cli once for each of argsList, all at the same time and sharing one home, and
// hands back each run's result in the same order.
inline std::vector<CliRun> runCliTogether(const std::filesystem::path& dir,
                                          const std::vector<std::string>& argsList) {
    std::string script = "cd '" + dir.string() + "' && {";
    for (size_t i = 0; i < argsList.size(); ++i) {
        std::string tag = "-" + std::to_string(i);
        script += " { " + cliCommand(dir, argsList[i], tag) + "; echo $? >'" +
                  (dir / ("status" + tag + ".txt")).string() + "'; } &";
    }
    script += " wait; }";
    [[maybe_unused]] int all = std::system(script.c_str());
    std::vector<CliRun> runs;
    for (size_t i = 0; i < argsList.size(); ++i) {
        std::string tag = "-" + std::to_string(i);
        std::string status = readText(dir / ("status" + tag + ".txt"));
        runs.push_back(collected(dir, status.empty() ? -1 : std::stoi(status), tag));
    }
    return runs;
}

} // namespace duet::test
