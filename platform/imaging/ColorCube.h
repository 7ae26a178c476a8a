#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/imaging/LargeBuffer.h"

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
    // The same through the float interpolation every pixel can take, slower.
    void applyGeneral(const uint8_t* src, uint8_t* dst, int n) const;

    ColorCube(int dimension, std::shared_ptr<const std::vector<float>> data);

private:
    int dimension_;
    std::shared_ptr<const std::vector<float>> data_;
    // Per 8-bit level: the lower cell index and the weight of the upper one.
    std::vector<int> cellOf_;
    std::vector<float> weightOf_;
    // For opaque cubes with colours in 0...1 (every colour look): each blue plane of cells
    // already interpolated in red and green at every pair of 8-bit levels, 32 bits a colour
    // (256 KiB a plane, 16 MiB for the looks' 64-cell cubes). An opaque pixel is then two
    // loads and one blend in blue, where the eight corners of a cell took several times the
    // work. Null when the cube does not qualify; such cubes take the float path.
    std::unique_ptr<const LargeBuffer> table_;
};

} // namespace duet
