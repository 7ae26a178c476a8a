#pragma once

#include "platform/adkit/HouseAdCreative.h"
#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <optional>

namespace duet {

class ViewController; // defined by platform/ui; headless code only passes the pointer on

// Where full-screen ads are shown. The app installs one that covers the window with the
// creative and a close button (a tap on the picture opens creative.app.link through the
// UrlOpener); without a screen the headless one stands in. An implementation calls
// `finished` exactly once, on the main queue: with nothing when the person closed the ad,
// with an Error when it could not be shown.
class FullScreenAdPresenter {
public:
    virtual ~FullScreenAdPresenter() = default;
    virtual void present(ViewController* from, const HouseAdCreative& creative,
                         std::function<void(std::optional<Error>)> finished) = 0;
};

// The presenter installed now; the headless one until someone installs another.
FullScreenAdPresenter& fullScreenAdPresenter();
// Installs a presenter and returns the one it replaces; nullptr restores the headless one.
std::shared_ptr<FullScreenAdPresenter>
setFullScreenAdPresenter(std::shared_ptr<FullScreenAdPresenter> presenter);

} // namespace duet
