#pragma once

#include "platform/services/ProcessLauncher.h"

namespace duet {

// The real launcher: posix_spawnp with the caller's argument vector, the child's input from
// /dev/null. A waiting thread reaps each launched child, so none lingers as a zombie.
class SpawnLauncher : public ProcessLauncher {
public:
    static std::shared_ptr<SpawnLauncher> shared();

    void launch(std::vector<std::string> argv, std::function<void(Result<int>)> finished) override;
    Result<std::string> output(const std::vector<std::string>& argv) override;
    bool hasProgram(const std::string& name) const override;
};

} // namespace duet
