/*
 * Paints the layer's background and then strokes the crop box's grid over it. The lines are worked
 * out apart from the painting, so their positions and colours can be had without a painter.
 */
#include "tools/screens/CropView.h"

#include "platform/ui/ViewLayer.h"

#include <QPaintEvent>
#include <QPainter>

namespace duet {

CropView::CropView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::vector<CropView::GridLine> CropView::gridLines(const QRectF& drawn) const {
    std::vector<GridLine> lines;
    const double frameWidth = width(), frameHeight = height();
    if (numberOfColumns > 0) {
        // Whole-number division drops the remainder: a width of 303 gives a step of 75, so lines
        // at 75, 150 and 225 and a last gap of 78.
        const int step = int(drawn.width()) / (numberOfColumns + 1);
        // Yellow goes by index, so it stays on the second line even when the number of columns
        // changes.
        for (int i = 1; i <= numberOfColumns; ++i)
            lines.push_back({QLineF(step * i, 0, step * i, frameHeight),
                             i == 2 ? QColor(Qt::yellow) : QColor(Qt::green)});
    }
    if (numberOfRows > 0) {
        const int step = int(drawn.height()) / (numberOfRows + 1);
        for (int j = 1; j <= numberOfRows; ++j)
            lines.push_back({QLineF(0, step * j, frameWidth, step * j),
                             j == 1 ? QColor(Qt::green) : QColor(Qt::yellow)});
    }
    return lines;
}

void CropView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ViewLayer::of(this).paintBackground(painter);
    for (const GridLine& grid : gridLines(rect())) {
        painter.setPen(QPen(grid.color, lineWidth));
        painter.drawLine(grid.line);
    }
}

} // namespace duet
