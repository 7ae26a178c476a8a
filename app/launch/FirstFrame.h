#pragma once

class QWidget;

namespace duet::app {

// Prints "first-frame SECONDS" (wall clock) and quits the application as soon as `view`
// has been painted once: the end point of the launch benchmark (bench/compare-launch.sh).
void quitAfterFirstPaint(QWidget& view);

} // namespace duet::app
