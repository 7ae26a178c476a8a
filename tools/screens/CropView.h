#pragma once

#include <QColor>
#include <QLineF>
#include <QWidget>
#include <vector>

namespace duet {

// The crop box's grid: three columns of lines at quarter widths (the middle one yellow)
// and two rows at third heights (the lower one yellow), each stroked on its own. The box
// never takes touches: the photo beneath moves under it.
class CropView : public QWidget {
    Q_OBJECT
public:
    struct GridLine {
        QLineF line;
        QColor color;
    };

    explicit CropView(QWidget* parent = nullptr);

    int numberOfColumns = 3;
    int numberOfRows = 2;
    double lineWidth = 1.0;
    // Kept for callers that set it; the grid strokes in its own fixed colours.
    QColor lineColor = Qt::red;

    // The lines for a drawn rectangle: the steps come from the drawn rectangle's whole
    // width and height, the lines span the view's frame.
    std::vector<GridLine> gridLines(const QRectF& drawn) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace duet
