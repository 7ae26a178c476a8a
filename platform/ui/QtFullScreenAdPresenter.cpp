/*
 * Checks that the screen is free to present, then shows the ad and reports its closing as success,
 * or reports a failure.
 */
#include "platform/ui/QtFullScreenAdPresenter.h"

#include "platform/adkit/AdKitError.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/FullScreenAdController.h"

namespace duet {

void QtFullScreenAdPresenter::present(ViewController* from, const HouseAdCreative& creative,
                                      std::function<void(std::optional<Error>)> finished) {
    if (!from || !from->host() || from->presentedViewController() || from->isBeingPresented()) {
        // Posted rather than called, so the caller does not hear the failure before present has
        // returned.
        mainQueue().async([finished] {
            finished(adKitError(kAdKitPresentationFailed, "The screen cannot present the ad now"));
        });
        return;
    }
    auto ad = std::make_shared<FullScreenAdController>(creative);
    ad->onClose = [finished] { finished(std::nullopt); };
    from->present(ad, true);
}

} // namespace duet
