/*
 * Schedules a single capture on the main queue and ends the event loop with the outcome as its
 * exit code.
 */
#include "app/launch/Screenshot.h"

#include "platform/base/MainQueue.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"

#include <QApplication>
#include <QPixmap>
#include <iostream>

namespace duet::app {

namespace {
// Screens do their delayed start-up work within the first second (0.2 s, 0.5 s timers).
constexpr double settleSeconds = 1.2;
} // namespace

void takeScreenshot(AppWindow& window, const std::string& path) {
    // The window is captured by reference and must live until this runs; the path is copied.
    mainQueue().after(settleSeconds, [&window, path] {
        Animator::shared().finishAll();
        // Layout comes after the animations are finished and before the grab, so the picture shows
        // final positions.
        AnchorLayout::layoutIfNeeded(&window);
        const QPixmap shot = window.grab();
        if (!shot.save(QString::fromStdString(path), "PNG")) {
            std::cerr << "duet: cannot write the screenshot to " << path << "\n";
            QApplication::exit(1);
            return;
        }
        std::cout << path << "\n";
        QApplication::exit(0);
    });
}

} // namespace duet::app
