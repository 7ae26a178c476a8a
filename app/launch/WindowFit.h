#pragma once

#include <QSizeF>

namespace duet::app {

// The scale that lets a window of `window` points, plus its title bar, fit the screen's
// free area of `available` pixels: 1 when it fits, less when it must shrink.
double fitScale(QSizeF window, QSizeF available);

// Qt's scale factor is read once, when the application starts, so a window too tall for
// the screen is fixed by starting again with the factor set. Returns only when nothing
// needs to change (or the restart failed, and the window is shown unscaled).
void restartScaledIfTooBig(QSizeF windowPoints, char** argv);

} // namespace duet::app
