/*
 * Checks that a link is a web link and hands it to xdg-open through a ProcessLauncher. canOpen()
 * and open() share checkLink(), so they agree on which links are allowed. open() reports each
 * outcome through its completion and returns nothing itself.
 */
#include "platform/services/UrlOpener.h"

#include "platform/base/MainQueue.h"
#include "platform/net/WebAddress.h"
#include "platform/services/SpawnLauncher.h"

namespace duet {

UrlOpener& UrlOpener::shared() {
    static UrlOpener* opener = new UrlOpener(SpawnLauncher::shared());
    return *opener;
}

UrlOpener::UrlOpener(std::shared_ptr<ProcessLauncher> launcher) : launcher_(std::move(launcher)) {}

Result<std::string> UrlOpener::checkLink(const std::string& link) {
    if (auto web = WebAddress::webLink(link)) return *web;
    return Error{"UrlOpener", kNotWebLink,
                 "Only http and https links can be opened: \"" + link + "\""};
}

bool UrlOpener::canOpen(const std::string& link) const {
    return checkLink(link).ok() && launcher_->hasProgram("xdg-open");
}

void UrlOpener::open(const std::string& link, std::function<void(Status)> completion) {
    auto checked = checkLink(link);
    if (!checked) {
        // A refused link is reported through the queue too, so the caller gets its answer in the
        // same way as for a launch.
        mainQueue().async([completion = std::move(completion), error = checked.error()] {
            if (completion) completion(error);
        });
        return;
    }
    // The program gets the link as checkLink() returned it, in an argument of its own; the
    // caller's text is captured for the error message.
    launcher_->launch(
        {"xdg-open", *checked}, [completion = std::move(completion), link](Result<int> status) {
            if (!completion) return;
            if (!status) return completion(status.error());
            // A launch that worked can still fail: an exit status of 3 becomes kOpenFailed with
            // "(xdg-open status 3)" in its text.
            if (*status != 0)
                return completion(Error{"UrlOpener", kOpenFailed,
                                        "The browser could not open " + link +
                                            " (xdg-open status " + std::to_string(*status) + ")"});
            completion(success());
        });
}

} // namespace duet
