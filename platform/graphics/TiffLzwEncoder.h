#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace duet {

// LZW as TIFF's compression 5 defines it: codes written most significant bit first, a
// Clear code at the start and whenever the table fills, End of Information at the end, and
// the code width growing one code early, as every TIFF reader expects. Each call encodes
// one strip on its own, so strips can be encoded on several threads at once, one encoder
// each; the encoder keeps its table between calls only to spare clearing it.
class TiffLzwEncoder {
public:
    TiffLzwEncoder();
    // Appends the strip's codes to `out`.
    void encode(std::span<const uint8_t> strip, std::vector<uint8_t>& out);

private:
    static constexpr int kTableBits = 14; // four slots per code keeps probes short
    static constexpr size_t kSlots = size_t(1) << kTableBits;

    void clearTable();
    // The slot holding the string `prefix` + `byte`, or the empty slot where it would go.
    size_t find(uint32_t key) const;

    // A slot is in use when its stamp is this table's generation: starting a new table
    // only moves the generation on instead of wiping every slot.
    std::array<uint32_t, kSlots> keys_{};
    std::array<uint16_t, kSlots> codes_{};
    std::array<uint16_t, kSlots> stamps_{};
    uint16_t generation_ = 0;
};

} // namespace duet
