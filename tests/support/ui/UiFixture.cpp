#include "UiFixture.h"

#include "platform/ui/Animator.h"

#include <QThreadPool>
#include <algorithm>
#include <cstdlib>

namespace duet::test {

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "duet-tests-ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application is never destroyed, so nothing joins Qt's own pool (the raster
        // engine fills on it): its idle threads end on their expiry whenever that falls, also
        // during LeakSanitizer's exit check, which GCC 12's runtime deadlocks on. They are
        // ended first: handlers registered later run earlier than the sanitizer's.
        std::atexit([] {
            if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
        });
        return new QApplication(argc, argv);
    }();
    return *app;
}

UiTest::UiTest(DeviceProfile profile) {
    testApplication();
    window_ = std::make_unique<AppWindow>(std::move(profile));
}

UiTest::~UiTest() {
    Animator::shared().finishAll();
    window_.reset();
    // Runs last to drain work queued by the two steps above, while the manual queue is still
    // installed.
    queue_->runPending();
}

void UiTest::settle(double seconds) {
    queue_->advance(seconds);
}

bool UiTest::consoleHas(const std::string& text) const {
    const auto lines = console_.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace duet::test
