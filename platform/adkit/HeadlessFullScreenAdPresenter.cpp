/*
 * Stands in for a screen by logging the ad and reporting a normal close. The report is queued, so
 * present() does not call finished itself, and an empty finished is skipped.
 */
#include "platform/adkit/HeadlessFullScreenAdPresenter.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"

namespace duet {

void HeadlessFullScreenAdPresenter::present(ViewController*, const HouseAdCreative& creative,
                                            std::function<void(std::optional<Error>)> finished) {
    console().line("Full-screen ad " + creative.resourceName + " for " + creative.app.name +
                   ": shown and closed");
    mainQueue().async([finished = std::move(finished)] {
        if (finished) finished(std::nullopt);
    });
}

} // namespace duet
