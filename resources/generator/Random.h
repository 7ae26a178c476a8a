#pragma once

#include <cstdint>

namespace duet::resgen {

// A small seeded generator (splitmix64). The standard distributions differ between library
// implementations, so the generated pictures would not be reproducible with them.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float uniform() { return float(next() >> 40) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

    // A stateless hash of a pixel position, uniform in [0, 1); grain and sparkles use it so
    // that each pixel's value does not depend on the order pixels are painted in.
    static float hashUnit(uint32_t x, uint32_t y, uint32_t seed) {
        uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        return float(h >> 8) * (1.0f / 16777216.0f);
    }

private:
    uint64_t state_;
};

} // namespace duet::resgen
