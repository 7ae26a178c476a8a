#pragma once

#include <QSizeF>

class QScreen;

namespace duet {

// Where the window may go on a screen. Qt gives a screen's geometry in device-independent
// units, the same units as the window's points, whatever the device pixel ratio; the fit
// is done in those units, so a scale of 2 neither halves nor doubles the room.
namespace WindowFit {

// Room kept for the window manager's title bar above the window's content.
constexpr double titleBar = 40;

// The largest size of `shape`'s proportions that fits `available` with the title bar
// above it; `shape` itself when it fits or nothing is known of the screen.
QSizeF fittedSize(QSizeF shape, QSizeF available);

// The part of the screen's free area the window's content can use, in the screen's own
// units (the title bar taken off); empty without a screen.
QSizeF contentArea(const QScreen* screen);

} // namespace WindowFit

} // namespace duet
