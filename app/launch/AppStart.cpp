#include "app/launch/AppStart.h"

#include "app/AppDelegate.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/services/Application.h"
#include "platform/services/PromptPresenter.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ApplicationBridge.h"
#include "platform/ui/QtFullScreenAdPresenter.h"
#include "platform/ui/QtPromptPresenter.h"

namespace duet::app {

std::shared_ptr<ApplicationBridge> startApplication(AppWindow& window) {
    setPromptPresenter(std::make_shared<QtPromptPresenter>());
    setFullScreenAdPresenter(std::make_shared<QtFullScreenAdPresenter>());
    auto delegate = std::make_shared<AppDelegate>();
    delegate->window = &window;
    Application& application = Application::shared();
    application.setDelegate(delegate);
    auto bridge = std::make_shared<ApplicationBridge>(application, window);
    application.finishLaunching();
    return bridge;
}

} // namespace duet::app
