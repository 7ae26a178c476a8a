/*
 * Keeps one sample per grid point and blends the four around a query, so fill has to run before at
 * returns anything but zero.
 */
#include "resources/generator/CoarseField.h"

#include <algorithm>

namespace duet::resgen {

CoarseField::CoarseField(int width, int height, int step)
    : columns_(width / step + 2), rows_(height / step + 2), step_(step),
      inverseStep_(1.0f / float(step)), samples_(size_t(columns_) * size_t(rows_)) {}

float CoarseField::at(float x, float y) const {
    // Stopping just short of the last column keeps i at most columns_ - 2, so top[1] stays in its
    // row.
    float gx = std::clamp(x * inverseStep_, 0.0f, float(columns_ - 1) - 0.001f);
    float gy = std::clamp(y * inverseStep_, 0.0f, float(rows_ - 1) - 0.001f);
    int i = int(gx), j = int(gy);
    float fx = gx - float(i), fy = gy - float(j);
    const float* top = samples_.data() + size_t(j) * size_t(columns_) + size_t(i);
    const float* bottom = top + columns_;
    float a = top[0] + (top[1] - top[0]) * fx;
    float b = bottom[0] + (bottom[1] - bottom[0]) * fx;
    return a + (b - a) * fy;
}

} // namespace duet::resgen
