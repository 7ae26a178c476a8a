#pragma once

#include <array>
#include <cstdint>

namespace duet::resgen {

// Seeded gradient (Perlin) noise in one and two dimensions with fractal sums. Values are
// roughly in [-1, 1]; the fractal sums are normalised by their total amplitude, so their
// spread shrinks as octaves are added (a 5-octave sum rarely leaves [-0.6, 0.6]).
class Noise {
public:
    explicit Noise(uint64_t seed);

    float gradient(float x) const;
    float gradient(float x, float y) const;

    float fbm(float x, int octaves, float gain = 0.5f) const;
    float fbm(float x, float y, int octaves, float gain = 0.5f) const;
    // 1 - |noise| summed: sharp crests at 1, broad valleys towards 0. In [0, 1].
    float ridged(float x, int octaves, float gain = 0.5f) const;
    float ridged(float x, float y, int octaves, float gain = 0.5f) const;

private:
    int hash(int x) const { return perm_[x & 255]; }
    int hash(int x, int y) const { return perm_[perm_[x & 255] + (y & 255)]; }

    std::array<uint16_t, 512> perm_{};
};

} // namespace duet::resgen
