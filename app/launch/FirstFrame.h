#pragma once

class QWidget;

namespace duet::app {

// Prints "first-frame SECONDS" (wall clock) and quits the application as soon as `view`
// has been painted once: the end point of the launch benchmark (bench/compare-launch.sh).
void quitAfterFirstPaint(QWidget& view);

class ViewController;
// Prints "first-screenful SECONDS" (wall clock) and quits once the home screen shows its
// first screenful of the library: the end point of bench/home-launch.sh.
void quitAfterFirstScreenful(ViewController& home);

} // namespace duet::app
