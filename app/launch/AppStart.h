#pragma once

#include <memory>

namespace duet {
class AppWindow;
class ApplicationBridge;
} // namespace duet

namespace duet::app {

// Puts the desktop's dialogs and ad screens behind the services' seams, makes the app
// delegate, ties the application object to the window and runs the launch steps. The
// bridge lives as long as the caller keeps it.
std::shared_ptr<ApplicationBridge> startApplication(AppWindow& window);

} // namespace duet::app
