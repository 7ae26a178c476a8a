/*
 * Works out how far the window must shrink and, if it must, replaces the process with a new run of
 * the same program under a smaller Qt scale. A mark in the environment stops the new run from
 * measuring again, so there is no restart loop.
 */
#include "app/launch/WindowFit.h"

#include "platform/base/Console.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace duet::app {

namespace {
constexpr double titleBar = 40;
constexpr const char* restartedMark = "DUET_WINDOW_FITTED";
} // namespace

double fitScale(QSizeF window, QSizeF available) {
    if (window.isEmpty() || available.isEmpty()) return 1;
    // For a 400 x 900 window and 1920 x 760 free pixels, this is min(4.8, 720 / 900) = 0.8.
    const double f = std::min(available.width() / window.width(),
                              (available.height() - titleBar) / (window.height()));
    return std::clamp(f, 0.25, 1.0);
}

void restartScaledIfTooBig(QSizeF windowPoints, char** argv) {
    // Offscreen there is no screen to fit (its made-up size says nothing).
    if (std::getenv(restartedMark) || QGuiApplication::platformName() == "offscreen") return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const double scale = fitScale(windowPoints, screen->availableGeometry().size().toSizeF() *
                                                    screen->devicePixelRatio());
    if (scale >= 1) return;
    const char* current = std::getenv("QT_SCALE_FACTOR");
    // A factor already set is multiplied, not replaced: 2 with a scale of 0.8 gives 1.6.
    // Unreadable text counts as 0 and is raised to 0.25.
    const double factor = scale * (current ? std::max(0.25, std::atof(current)) : 1.0);
    setenv("QT_SCALE_FACTOR", std::to_string(factor).c_str(), 1);
    setenv(restartedMark, "1", 1);
    // The new run inherits the two variables set above; execv returns only on failure.
    execv("/proc/self/exe", argv);
    console().line("Could not restart to fit the window on the screen; showing it unscaled");
}

} // namespace duet::app
