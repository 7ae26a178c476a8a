#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duet {

// Starts the desktop's helper programs (xdg-open, xdg-email, xdg-mime). Always an argument
// vector, never a shell, so a link or a subject can never become part of a command. Tests
// put a fake in its place.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // Starts argv[0], looked up on PATH, and calls `finished` on the main queue with its exit
    // status, or with an Error when it could not be started.
    virtual void launch(std::vector<std::string> argv,
                        std::function<void(Result<int>)> finished) = 0;
    // Runs a program to its end and gives what it printed, or an Error when it could not run
    // or exited with a status other than 0.
    virtual Result<std::string> output(const std::vector<std::string>& argv) = 0;
    // Whether a program of that name is on PATH.
    virtual bool hasProgram(const std::string& name) const = 0;
};

} // namespace duet
