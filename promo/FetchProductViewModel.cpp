/*
 * Fetches the two lists through APIHelper, stores each successful answer and reports progress to a
 * single listener. Both requests end in receive(), which updates the list before sending loaded,
 * so a listener can read the new contents at once. One mutex guards the lists and the listener.
 */
#include "promo/FetchProductViewModel.h"

#include "promo/APIHelper.h"
#include "promo/EndPointItems.h"

namespace duet {

std::shared_ptr<FetchProductViewModel> FetchProductViewModel::make(std::string baseAddress) {
    return std::shared_ptr<FetchProductViewModel>(
        new FetchProductViewModel(std::move(baseAddress)));
}

FetchProductViewModel::FetchProductViewModel(std::string baseAddress)
    : baseAddress_(std::move(baseAddress)) {}

std::vector<iOSAppList> FetchProductViewModel::products() const {
    // The copy is made under the lock, so a later answer cannot change what the caller holds.
    std::lock_guard lock(mutex_);
    return products_;
}

std::vector<CustomInterstrial> FetchProductViewModel::customAds() const {
    std::lock_guard lock(mutex_);
    return customAds_;
}

void FetchProductViewModel::setEventHandler(Listener listener) {
    std::lock_guard lock(mutex_);
    eventHandler_ = std::move(listener);
}

// When the base address makes no valid url, no event arrives at all, not even stoploading.
void FetchProductViewModel::fetchProducts() {
    APIHelper::shared().request<iOSAppList>(
        EndPointItems::apps(baseAddress_),
        [self = shared_from_this()](Result<std::vector<iOSAppList>> answer) {
            self->receive(std::move(answer), &FetchProductViewModel::products_);
        });
}

void FetchProductViewModel::fetchCustomAds() {
    APIHelper::shared().request<CustomInterstrial>(
        EndPointItems::promotions(baseAddress_),
        [weak = weak_from_this()](Result<std::vector<CustomInterstrial>> answer) {
            if (auto self = weak.lock())
                self->receive(std::move(answer), &FetchProductViewModel::customAds_);
        });
}

template <typename Record>
void FetchProductViewModel::receive(Result<std::vector<Record>> answer,
                                    std::vector<Record> FetchProductViewModel::*list) {
    // Goes out on both outcomes: a listener sees stoploading, then either error or loaded.
    send(EventHandler::stoploading());
    if (!answer) return send(EventHandler::error(answer.error()));
    {
        // The lock must end before send(), which takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        this->*list = std::move(answer.value());
    }
    send(EventHandler::loaded());
}

void FetchProductViewModel::send(const EventHandler& event) {
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        // Working on a copy lets the listener be replaced while it runs; the old one may still
        // finish its current event.
        listener = eventHandler_;
    }
    // Called without the lock: the listener reads the lists.
    if (listener) listener(event);
}

} // namespace duet
