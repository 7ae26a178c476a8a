#pragma once

#include <cstddef>
#include <vector>

namespace duet::resgen {

// A scalar field sampled on a coarse grid and read back with bilinear interpolation.
// Smooth, low-frequency noise (clouds, mist, colour drift) costs a fraction of evaluating
// it at every pixel, and the interpolation is invisible while the finest octave spans
// several grid cells.
class CoarseField {
public:
    // Covers a width x height pixel area with one sample every `step` pixels.
    CoarseField(int width, int height, int step);

    // Evaluates value(x, y) at the grid points, in pixel coordinates.
    template <typename Value> void fill(Value&& value) {
        for (int j = 0; j < rows_; ++j)
            for (int i = 0; i < columns_; ++i)
                samples_[size_t(j) * size_t(columns_) + size_t(i)] =
                    value(float(i * step_), float(j * step_));
    }

    // The interpolated value at pixel coordinates (x, y).
    float at(float x, float y) const;

private:
    int columns_, rows_, step_;
    float inverseStep_;
    std::vector<float> samples_;
};

} // namespace duet::resgen
