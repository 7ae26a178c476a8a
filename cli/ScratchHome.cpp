#include "cli/ScratchHome.h"

#include "platform/base/Files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duet::cli {

namespace {

// A run killed before it could tidy up leaves its folder behind; the next run removes the
// folders of processes that are gone.
void removeAbandoned(const fs::path& runs) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(runs, ec)) {
        std::string name = entry.path().filename().string();
        char* end = nullptr;
        long pid = std::strtol(name.c_str(), &end, 10);
        if (end == name.c_str() || *end != '.' || pid <= 0) continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
}

} // namespace

fs::path ScratchHome::runsFolder() {
    return Files::home() / "runs";
}

ScratchHome::ScratchHome() {
    fs::path runs = runsFolder();
    std::error_code ec;
    fs::create_directories(runs, ec);
    removeAbandoned(runs);
    std::string pattern = (runs / (std::to_string(::getpid()) + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern;
    Files::setWorkRoot(path_);
}

ScratchHome::~ScratchHome() {
    if (path_.empty()) return;
    Files::setWorkRoot({});
    std::error_code ec;
    fs::remove_all(path_, ec);
}

} // namespace duet::cli
