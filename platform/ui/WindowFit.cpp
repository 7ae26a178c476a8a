#include "platform/ui/WindowFit.h"

#include <QScreen>
#include <algorithm>
#include <cmath>

namespace duet::WindowFit {

QSizeF fittedSize(QSizeF shape, QSizeF available) {
    if (shape.isEmpty() || available.isEmpty()) return shape;
    const double f =
        std::min({1.0, available.width() / shape.width(), available.height() / shape.height()});
    // Whole points, rounded down, so the window never ends a fraction past the screen.
    return {std::floor(shape.width() * f), std::floor(shape.height() * f)};
}

QSizeF contentArea(const QScreen* screen) {
    if (!screen) return {};
    const QSizeF area = screen->availableGeometry().size().toSizeF();
    return {area.width(), std::max(0.0, area.height() - titleBar)};
}

} // namespace duet::WindowFit
