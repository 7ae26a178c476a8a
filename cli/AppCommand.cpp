#include "app/AppDelegate.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/services/Application.h"
#include "platform/services/NotificationChannel.h"

#include <chrono>

namespace duet::cli {

// The app without its window: the delegate's start-up and activation as the window drives
// them, every dialog answered by the headless presenter, notifications taken on the local
// channel. Each badge change is one line, so `duet-cli notify` can be tried against it.
int runApp(const std::vector<std::string>& words) {
    Arguments args(words, std::set<std::string>{"seconds"});
    args.expectPositionals(0, "");
    double seconds = args.number("seconds", 60, 0, 24 * 3600);
    auto loop = std::dynamic_pointer_cast<RunLoop>(currentMainQueue());
    if (!loop) throw Failure("the main queue is not the command-line run loop");

    Application& application = Application::shared();
    application.addBadgeObserver(
        [](int badge) { console().line("badge " + std::to_string(badge)); });
    application.setDelegate(std::make_shared<AppDelegate>());
    application.finishLaunching();
    application.becomeActive();
    console().line("listening at " + NotificationChannel::defaultSocketPath().string());
    // Tasks already due run before the deadline counts, so even a zero-length run reports
    // what start-up queued (the registration's outcome).
    loop->runUntil([] { return false; }, std::chrono::milliseconds(long(seconds * 1000)));
    application.terminate();
    return 0;
}

} // namespace duet::cli
