#pragma once

#include "platform/graphics/Bitmap.h"

#include <memory>
#include <vector>

namespace duet {

// A 3-D colour lookup table: dimension^3 cells of RGBA floats (alpha premultiplied), cell
// index blue * d^2 + green * d + red. Colours between cells are interpolated trilinearly.
class ColorCube {
public:
    // Nothing when the dimension is below 2 or above 128, or the data is too short for it.
    static std::shared_ptr<const ColorCube> make(int dimension,
                                                 std::shared_ptr<const std::vector<float>> data);
    // The cube that maps every colour to itself.
    static std::shared_ptr<const std::vector<float>> identityData(int dimension);

    int dimension() const { return dimension_; }
    // Maps n premultiplied RGBA pixels; src and dst may be the same.
    void apply(const uint8_t* src, uint8_t* dst, int n) const;

    ColorCube(int dimension, std::shared_ptr<const std::vector<float>> data);

private:
    int dimension_;
    std::shared_ptr<const std::vector<float>> data_;
    // Per 8-bit level: the lower cell index and the weight of the upper one.
    std::vector<int> cellOf_;
    std::vector<float> weightOf_;
};

} // namespace duet
