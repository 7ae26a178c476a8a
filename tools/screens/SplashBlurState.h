#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

namespace duet {

// What the splash blur screen shows, in parameters: the blur segment, the chosen shape and
// where the shape sits with its scaling. The history keeps two of these per step.
struct SplashBlurState {
    int segment = 1;
    std::optional<int> shape;
    QRectF frame;
    QPointF scale{1, 1};

    bool operator==(const SplashBlurState&) const = default;
};

} // namespace duet
