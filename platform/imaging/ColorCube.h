#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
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
    void applyGeneral(const uint8_t* src, uint8_t* dst, int n) const;

    int dimension_;
    std::shared_ptr<const std::vector<float>> data_;
    // Per 8-bit level: the lower cell index and the weight of the upper one.
    std::vector<int> cellOf_;
    std::vector<float> weightOf_;
    // For opaque cubes with colours in 0...1 (every colour look): each cell as three 10-bit
    // channels in 32 bits, paired with its red neighbour in 64, so the cube is small enough
    // to stay in the caches and a pixel's eight corners are four loads. 10 bits keep the
    // 8-bit result within a level of the float path. Empty when the cube does not qualify.
    std::vector<uint64_t> packed_;
};

} // namespace duet
