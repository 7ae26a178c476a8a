#pragma once

#include <cstdint>
#include <vector>

namespace duet {

// One byte of coverage per device pixel of a canvas: how much of each pixel a clip lets
// through (0 none, 255 all).
class CoverageMask {
public:
    CoverageMask(int width, int height, uint8_t fill = 0)
        : width_(width), height_(height), data_(size_t(width) * size_t(height), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* row(int y) { return data_.data() + size_t(y) * size_t(width_); }
    const uint8_t* row(int y) const { return data_.data() + size_t(y) * size_t(width_); }

    // Keeps only what both masks let through.
    void intersect(const CoverageMask& other) {
        for (size_t i = 0; i < data_.size(); ++i) {
            unsigned t = unsigned(data_[i]) * other.data_[i] + 128;
            data_[i] = uint8_t((t + (t >> 8)) >> 8);
        }
    }

private:
    int width_, height_;
    std::vector<uint8_t> data_;
};

} // namespace duet
