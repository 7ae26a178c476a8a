#pragma once

#include <string>

namespace duet {
class AppWindow;
}

namespace duet::app {

// Once the window's first screen has settled (its delayed start-up work has run and its
// animations have finished), saves the window to a PNG and quits the application with
// 0, or with 1 and a message when the file cannot be written.
void takeScreenshot(AppWindow& window, const std::string& path);

} // namespace duet::app
