#include "app/launch/AppStart.h"

#include "app/AppDelegate.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/services/Application.h"
#include "platform/services/PromptPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ApplicationBridge.h"
#include "platform/ui/QtFullScreenAdPresenter.h"
#include "platform/ui/QtLibraryAccessPresenter.h"
#include "platform/ui/QtPromptPresenter.h"

#include <cstdlib>

namespace duet::app {

std::shared_ptr<ApplicationBridge> startApplication(AppWindow& window) {
    setPromptPresenter(std::make_shared<QtPromptPresenter>());
    setFullScreenAdPresenter(std::make_shared<QtFullScreenAdPresenter>());
    // A home of its own (tests, demos) keeps the library in it, answered by its setting;
    // otherwise the person is asked about their own Pictures and Videos.
    if (const char* home = std::getenv("DUET_HOME"); !home || !*home)
        setLibraryAccessPresenter(std::make_shared<QtLibraryAccessPresenter>());
    auto delegate = std::make_shared<AppDelegate>();
    delegate->window = &window;
    Application& application = Application::shared();
    application.setDelegate(delegate);
    auto bridge = std::make_shared<ApplicationBridge>(application, window);
    application.finishLaunching();
    return bridge;
}

} // namespace duet::app
