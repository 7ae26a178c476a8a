#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace duet {

// The installed implementation of a presenter seam (dialogs, full-screen ads): the
// headless one until the window installs its own, and again when given nullptr.
template <typename Interface, typename Headless> class PresenterSlot {
public:
    Interface& get() {
        std::lock_guard lock(mutex_);
        return *installed_;
    }
    std::shared_ptr<Interface> set(std::shared_ptr<Interface> presenter) {
        if (!presenter) presenter = std::make_shared<Headless>();
        std::lock_guard lock(mutex_);
        std::swap(installed_, presenter);
        return presenter;
    }

private:
    std::mutex mutex_;
    std::shared_ptr<Interface> installed_ = std::make_shared<Headless>();
};

} // namespace duet
