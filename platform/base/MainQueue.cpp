#include "platform/base/MainQueue.h"

#include "platform/base/RunLoop.h"

#include <mutex>

namespace duet {

namespace {

// Forwards to whichever backend is installed when a task is posted. Holding the backend
// by shared_ptr for the length of a call keeps it alive even if a test swaps it meanwhile.
class MainQueue : public Queue {
public:
    MainQueue() : backend_(defaultBackend()) {}

    void async(std::function<void()> task) override { current()->async(std::move(task)); }
    void after(double seconds, std::function<void()> task) override {
        current()->after(seconds, std::move(task));
    }

    std::shared_ptr<MainQueueBackend> current() const {
        std::lock_guard lock(mutex_);
        return backend_;
    }

    std::shared_ptr<MainQueueBackend> replace(std::shared_ptr<MainQueueBackend> backend) {
        if (!backend) backend = defaultBackend();
        std::lock_guard lock(mutex_);
        std::swap(backend_, backend);
        return backend;
    }

private:
    static std::shared_ptr<MainQueueBackend> defaultBackend() {
        static const auto loop = std::make_shared<RunLoop>();
        return loop;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<MainQueueBackend> backend_;
};

MainQueue& instance() {
    // Never destroyed: worker threads may still post completions while the process exits.
    static MainQueue* queue = new MainQueue();
    return *queue;
}

// Built during static initialisation, which runs on the process's main thread, so the
// default RunLoop takes that thread as its main thread even if a worker posts first.
[[maybe_unused]] const bool builtOnMainThread = (instance(), true);

} // namespace

Queue& mainQueue() {
    return instance();
}

std::shared_ptr<MainQueueBackend> setMainQueue(std::shared_ptr<MainQueueBackend> backend) {
    return instance().replace(std::move(backend));
}

std::shared_ptr<MainQueueBackend> currentMainQueue() {
    return instance().current();
}

bool onMainThread() {
    return instance().current()->isMainThread();
}

double mainQueueNow() {
    return instance().current()->now();
}

} // namespace duet
