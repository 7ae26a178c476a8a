#pragma once

#include <QPointF>

namespace duet {

// What the image crop screen shows, in parameters: the ratio row that shapes the box, the
// width the ratio rules remember, and the photo's zoom and offset under the box (moving the
// photo moves the part the box takes in). The history keeps two of these per step.
struct CropState {
    int ratio = 0;
    double cropviewWidth = 0;
    double zoom = 1;
    QPointF offset;

    bool operator==(const CropState&) const = default;
};

} // namespace duet
