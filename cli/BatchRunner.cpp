#include "cli/BatchRunner.h"

#include "platform/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace duet::cli {

namespace {

volatile std::sig_atomic_t signalCount = 0;
volatile std::sig_atomic_t lastSignal = 0;
int wakeWrite = -1;

void wake() {
    int saved = errno;
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

void noteSignal(int number) {
    lastSignal = number;
    signalCount = signalCount + 1;
    wake();
}

void noteChildEnded(int) {
    wake();
}

// Ctrl+C, SIGTERM and the end of a job each wake the batch through a pipe of its own, so
// that no signal is lost between looking for ended jobs and going to sleep, whichever
// thread of the process takes it.
class SignalWatch {
public:
    SignalWatch() {
        signalCount = 0;
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
        wakeWrite = pipe_[1];
        handle(SIGINT, noteSignal, oldInt_);
        handle(SIGTERM, noteSignal, oldTerm_);
        handle(SIGCHLD, noteChildEnded, oldChild_);
    }
    ~SignalWatch() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGCHLD, &oldChild_, nullptr);
        wakeWrite = -1;
        for (int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }

    // Sleeps until a signal came or a job ended since the last call.
    void waitForNews() {
        pollfd readable{pipe_[0], POLLIN, 0};
        while (::poll(&readable, 1, -1) < 0 && errno == EINTR) {
        }
        char bytes[64];
        while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    static void handle(int number, void (*handler)(int), struct sigaction& old) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | (number == SIGCHLD ? SA_NOCLDSTOP : 0);
        sigaction(number, &action, &old);
    }

    int pipe_[2] = {-1, -1};
    struct sigaction oldInt_ {
    }, oldTerm_{}, oldChild_{};
};

// The command's reason for failing: its last line of its own ("duet-cli NAME: why"), which a
// usage message may follow, else the last line it printed.
std::string reasonIn(const fs::path& log) {
    std::ifstream in(log);
    std::string last, own;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        last = line;
        if (line.rfind("duet-cli ", 0) == 0) own = line;
    }
    return own.empty() ? last : own;
}

std::string exitDescription(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by signal ") + strsignal(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// program with words, its output going to log and nothing on its input.
pid_t spawnJob(const fs::path& program, const std::vector<std::string>& words,
               const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> all = {"duet-cli"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& word : all)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

} // namespace

BatchRunner::BatchRunner(const BatchPlan& plan, RunnerSettings settings, const OutputStamp& stamp,
                         BatchReport& report, BatchProgress& progress)
    : plan_(plan), settings_(settings), stamp_(stamp), report_(report), progress_(progress) {}

int BatchRunner::run() {
    SignalWatch watch;
    for (;;) {
        reapEnded();
        if (signalCount > signalsSeen_) handleSignal();
        if (signalsSeen_ == 0) startWhatFits();
        if (running_.empty()) break;
        watch.waitForNews();
    }
    if (signalsSeen_ > 0) {
        reportNotRun();
        return 128 + int(lastSignal);
    }
    return failed_ > 0 ? 1 : 0;
}

void BatchRunner::reapEnded() {
    for (;;) {
        int status = 0;
        ::rusage usage{};
        pid_t pid = ::wait4(-1, &status, WNOHANG, &usage);
        if (pid <= 0) return;
        finish(pid, status, usage);
    }
}

void BatchRunner::startWhatFits() {
    while (next_ < plan_.jobs.size() && signalCount == 0) {
        const BatchJob& job = plan_.jobs[next_];
        int cores = std::min(job.command->cores, settings_.cores);
        if (busy_ + cores > settings_.cores) return;
        ++next_;
        if (!settings_.force && stamp_.isUpToDate(job)) {
            BatchOutcome outcome = outcomeFor(job, "skipped");
            std::error_code ec;
            outcome.bytes = fs::file_size(job.output, ec);
            record(outcome);
            continue;
        }
        if (start(job, cores)) progress_.started(running_.size());
    }
}

bool BatchRunner::start(const BatchJob& job, int cores) {
    std::error_code ec;
    fs::create_directories(job.output.parent_path(), ec);
    if (ec) {
        BatchOutcome outcome = outcomeFor(job, "failed");
        outcome.error =
            "cannot make the folder " + job.output.parent_path().string() + ": " + ec.message();
        record(outcome);
        return false;
    }
    fs::path log = Files::temp() / ("batch-row-" + std::to_string(job.row) + ".log");
    pid_t pid = spawnJob(settings_.program, job.arguments, log);
    if (pid < 0) {
        BatchOutcome outcome = outcomeFor(job, "failed");
        outcome.error = std::string("cannot start duet-cli: ") + std::strerror(errno);
        record(outcome);
        return false;
    }
    running_[pid] = {&job, cores, std::chrono::steady_clock::now(), log};
    busy_ += cores;
    return true;
}

void BatchRunner::finish(pid_t pid, int status, const ::rusage& usage) {
    auto found = running_.find(pid);
    if (found == running_.end()) return;
    Running ended = found->second;
    running_.erase(found);
    busy_ -= ended.cores;
    const BatchJob& job = *ended.job;
    BatchOutcome outcome = outcomeFor(job, "done");
    outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - ended.start).count();
    outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    std::error_code ec;
    bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (succeeded && !fs::is_regular_file(job.partial, ec)) {
        succeeded = false;
        outcome.error = "the command wrote no file";
    } else if (!succeeded) {
        std::string said = reasonIn(ended.log);
        outcome.error = said.empty() ? "duet-cli " + exitDescription(status) : said;
    }
    if (succeeded) {
        stamp_.mark(job);
        fs::rename(job.partial, job.output, ec);
        if (ec) succeeded = false, outcome.error = "cannot rename into place: " + ec.message();
    }
    fs::remove(ended.log, ec);
    if (!succeeded) {
        fs::remove(job.partial, ec);
        outcome.status = "failed";
    } else {
        outcome.bytes = fs::file_size(job.output, ec);
    }
    record(outcome);
}

void BatchRunner::handleSignal() {
    signalsSeen_ = int(signalCount);
    if (signalsSeen_ == 1) {
        progress_.say("stopping: no new rows start; " + std::to_string(running_.size()) +
                      " running (again to end them)");
        return;
    }
    for (const auto& [pid, running] : running_)
        ::kill(pid, SIGTERM);
}

// The rows that never started, and where to go on from.
void BatchRunner::reportNotRun() {
    for (size_t i = next_; i < plan_.jobs.size(); ++i)
        report_.add(outcomeFor(plan_.jobs[i], "not run"));
    std::string where = next_ < plan_.jobs.size() ? "row " + std::to_string(plan_.jobs[next_].row) +
                                                        " was the first "
                                                        "not started"
                                                  : "every row had started";
    progress_.say("interrupted: " + std::to_string(done_ + skipped_ + failed_) + " of " +
                  std::to_string(plan_.jobs.size()) + " rows ended; " + where +
                  "; run the same command again to go on");
}

std::string BatchRunner::counts() const {
    return std::to_string(done_) + " done, " + std::to_string(skipped_) + " skipped, " +
           std::to_string(failed_) + " failed";
}

void BatchRunner::record(BatchOutcome outcome) {
    if (outcome.status == "done")
        ++done_;
    else if (outcome.status == "skipped")
        ++skipped_;
    else
        ++failed_;
    report_.add(outcome);
    progress_.finished(outcome, running_.size());
}

BatchOutcome BatchRunner::outcomeFor(const BatchJob& job, const std::string& status) const {
    BatchOutcome outcome;
    outcome.row = job.row;
    outcome.line = job.line;
    outcome.command = job.command->name;
    outcome.output = job.output.string();
    outcome.status = status;
    return outcome;
}

} // namespace duet::cli
