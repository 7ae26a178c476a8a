#pragma once

namespace duet {

// The widest vector instructions the hand-written kernels may use on this processor. Each
// kernel keeps a plain twin that gives the same bytes, so the choice changes speed only.
enum class VectorUnits {
    plain,  // any x86-64, or another architecture
    avx2,   // AVX2 with FMA (x86-64-v3)
    avx512, // AVX-512 F, BW and VL with VBMI, whose byte permutes look up 128 bytes at once
};

// What the processor has, lowered to the ceiling if one is set.
VectorUnits vectorUnits();

// Lets tests run every kernel's paths on one machine. Not for concurrent use with kernels
// running: set it before work starts.
void setVectorUnitsCeiling(VectorUnits ceiling);

// Lowers the ceiling for a scope and puts the old one back after it.
class VectorUnitsCeiling {
public:
    explicit VectorUnitsCeiling(VectorUnits ceiling);
    ~VectorUnitsCeiling();
    VectorUnitsCeiling(const VectorUnitsCeiling&) = delete;
    VectorUnitsCeiling& operator=(const VectorUnitsCeiling&) = delete;

private:
    VectorUnits previous_;
};

} // namespace duet
