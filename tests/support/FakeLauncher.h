#pragma once

// A process launcher for tests: records what would have run, reports the programs the test
// says are installed, and finishes each launch on the main queue with the status chosen.

#include "platform/base/MainQueue.h"
#include "platform/services/ProcessLauncher.h"

#include <map>
#include <set>

namespace duet::test {

class FakeLauncher : public ProcessLauncher {
public:
    void launch(std::vector<std::string> argv, std::function<void(Result<int>)> finished) override {
        launched.push_back(argv);
        mainQueue().async(
            [finished = std::move(finished), status = launchStatus] { finished(status); });
    }
    Result<std::string> output(const std::vector<std::string>& argv) override {
        asked.push_back(argv);
        auto found = outputs.find(argv.empty() ? "" : argv[0]);
        if (found == outputs.end()) return Error{"Process", 2, "not installed"};
        return found->second;
    }
    bool hasProgram(const std::string& name) const override { return installed.count(name) > 0; }

    std::set<std::string> installed;
    std::map<std::string, std::string> outputs; // by program: what it prints
    Result<int> launchStatus = 0;
    std::vector<std::vector<std::string>> launched;
    std::vector<std::vector<std::string>> asked;
};

} // namespace duet::test
