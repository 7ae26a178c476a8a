/*
 * Runs helper programs in two ways. launch() returns at once and leaves a detached thread to wait
 * for the child and post the result to the main queue. output() blocks its caller: it reads the
 * child's standard output through a pipe to the end and then reaps the child. Both go through
 * spawn() and waitFor(), which turn failures to start and deaths by signal into Errors.
 */
#include "platform/services/SpawnLauncher.h"

#include "platform/base/MainQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace duet {
namespace {

// The first code means that the program never ran, the second that it ran but did not end well or
// could not be waited for.
constexpr int kCannotStart = 1;
constexpr int kFailed = 2;
// A helper that prints more than this is not one we understand; the rest is drained.
constexpr std::size_t kOutputLimit = 64 * 1024;

Error processError(int code, const std::string& program, const std::string& why) {
    return Error{"Process", code, program + ": " + why};
}

// Owns the file actions so every return path destroys them.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    // A copy would destroy the same file actions twice.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

Result<pid_t> spawn(const std::vector<std::string>& argv, SpawnActions& actions) {
    if (argv.empty() || argv[0].empty())
        return processError(kCannotStart, "(nothing)", "no program to start");
    std::vector<char*> arguments;
    // The pointers borrow the strings in argv, which must stay unchanged until posix_spawnp()
    // returns. The list has to end with a null.
    for (const auto& word : argv)
        arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int failed =
        posix_spawnp(&pid, argv[0].c_str(), actions.get(), nullptr, arguments.data(), environ);
    // posix_spawnp() returns the error number itself, so errno is not consulted.
    if (failed != 0) return processError(kCannotStart, argv[0], std::strerror(failed));
    return pid;
}

Result<int> waitFor(pid_t pid, const std::string& program) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return processError(kFailed, program, std::strerror(errno));
    // A non-zero exit is still a result here: exit 3 gives 3, while a child killed by signal 9
    // gives an Error.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return processError(kFailed, program, "ended by signal " + std::to_string(WTERMSIG(status)));
}

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading goes on past the limit, or the child would block on a full pipe. With 65000
        // bytes kept and 4096 read, only 536 more are added.
        if (text.size() < kOutputLimit)
            text.append(buffer, std::min<std::size_t>(std::size_t(n), kOutputLimit - text.size()));
    }
    return text;
}

} // namespace

std::shared_ptr<SpawnLauncher> SpawnLauncher::shared() {
    static auto launcher = std::make_shared<SpawnLauncher>();
    return launcher;
}

void SpawnLauncher::launch(std::vector<std::string> argv,
                           std::function<void(Result<int>)> finished) {
    SpawnActions actions;
    auto pid = spawn(argv, actions);
    if (!pid) {
        // Even this failure goes through the queue, so the callback does not run inside launch().
        mainQueue().async([finished = std::move(finished), error = pid.error()] {
            if (finished) finished(error);
        });
        return;
    }
    // Browsers and mail programs may run for hours after the helper returns; the helper
    // itself exits quickly, and this thread only waits for that.
    std::thread([pid = *pid, program = argv[0], finished = std::move(finished)]() mutable {
        Result<int> status = waitFor(pid, program);
        mainQueue().async([finished = std::move(finished), status = std::move(status)] {
            if (finished) finished(status);
        });
    }).detach();
}

Result<std::string> SpawnLauncher::output(const std::vector<std::string>& argv) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard output
    // does not carry the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return processError(kCannotStart, argv.empty() ? "" : argv[0], std::strerror(errno));
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], STDOUT_FILENO);
    // The parent's writing end is closed right after this, because drain() would never see the end
    // of the stream while it is open.
    auto pid = spawn(argv, actions);
    ::close(pipeEnds[1]);
    if (!pid) {
        ::close(pipeEnds[0]);
        return pid.error();
    }
    // Drained before waiting: a child with more output than the pipe holds would block in its
    // write and never exit.
    std::string text = drain(pipeEnds[0]);
    ::close(pipeEnds[0]);
    auto status = waitFor(*pid, argv[0]);
    if (!status) return status.error();
    if (*status != 0)
        return processError(kFailed, argv[0], "exited with status " + std::to_string(*status));
    return text;
}

bool SpawnLauncher::hasProgram(const std::string& name) const {
    const char* path = std::getenv("PATH");
    // A name with a slash is a path and would not be looked up on PATH.
    if (!path || name.empty() || name.find('/') != std::string::npos) return false;
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) continue;
        auto candidate = std::filesystem::path(folder) / name;
        std::error_code ec;
        // Folders usually carry the execute permission too, so access() alone would accept one of
        // that name.
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, ec))
            return true;
    }
    return false;
}

} // namespace duet
