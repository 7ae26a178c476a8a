#pragma once

#include "promo/CustomInterstrial.h"
#include "promo/EventHandler.h"
#include "promo/iOSAppList.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace duet {

// Holds the two promotion lists and tells its listener when one arrives or fails. Each
// successful answer replaces its list. Events come on the network client's background
// queue; the lists may be read from any thread.
class FetchProductViewModel : public std::enable_shared_from_this<FetchProductViewModel> {
public:
    using Listener = std::function<void(const EventHandler&)>;

    // Empty lists, no listener, lists fetched from the service at baseAddress.
    static std::shared_ptr<FetchProductViewModel> make(std::string baseAddress);

    std::vector<iOSAppList> products() const;
    std::vector<CustomInterstrial> customAds() const;
    void setEventHandler(Listener listener);

    // The apps list. The request keeps the view model alive until it completes.
    void fetchProducts();
    // The interstitials list. The request does not keep the view model alive; once it is
    // gone the answer is dropped.
    void fetchCustomAds();

private:
    explicit FetchProductViewModel(std::string baseAddress);

    template <typename Record>
    void receive(Result<std::vector<Record>> answer,
                 std::vector<Record> FetchProductViewModel::*list);
    void send(const EventHandler& event);

    std::string baseAddress_;
    mutable std::mutex mutex_;
    std::vector<iOSAppList> products_;
    std::vector<CustomInterstrial> customAds_;
    Listener eventHandler_;
};

} // namespace duet
