#pragma once

#include <QColor>

class QWidget;

namespace duet {

class PanGestureRecognizer;

// The looks and the drag rule that the format chooser and every option sheet share.
namespace SheetLooks {

// The veil behind a sheet: white level 0.01 at alpha 0.6.
QColor dimColor();
// The grey border of bordered boxes, "949494" at alpha 1.
QColor borderGrey();

// Corner radius 8, clipped, with a 0.5-point grey border.
void borderBox(QWidget* box);
// Clipped, with the radius on the two top corners only.
void roundTopCorners(QWidget* container, double radius);
// In a window shorter than the sheet, its screen grows to hold it whole and scrolls.
void keepWhole(QWidget* container);

// A sheet's container follows a downward drag (an upward one leaves it where it is). On
// release, true when the drag went further than the screen's height / 3.5, so the caller
// closes the sheet; otherwise the container springs back over 0.3 s and the result is false.
bool followDrag(PanGestureRecognizer& pan, QWidget* container, QWidget* screen);

inline constexpr double dismissDivisor = 3.5;
inline constexpr double springBackSeconds = 0.3;

} // namespace SheetLooks
} // namespace duet
