#include "resources/generator/Noise.h"

#include "resources/generator/Random.h"

#include <cmath>
#include <numeric>
#include <utility>

namespace duet::resgen {
namespace {

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Eight unit directions: fewer axis-aligned artefacts than the classic corner gradients.
constexpr float kDiagonal = 0.70710678f;
constexpr float kGradX[8] = {1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal, 0, kDiagonal};
constexpr float kGradY[8] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};

float dotGradient(int h, float dx, float dy) {
    return kGradX[h & 7] * dx + kGradY[h & 7] * dy;
}

// Each octave is rotated and shifted so that the lattices of successive octaves do not
// line up, which would otherwise show as a faint grid in smooth areas.
constexpr float kOctaveCos = 0.79863551f; // cos(37 degrees)
constexpr float kOctaveSin = 0.60181502f;
constexpr float kLacunarity = 2.02f;

} // namespace

Noise::Noise(uint64_t seed) {
    std::array<uint16_t, 256> p{};
    std::iota(p.begin(), p.end(), uint16_t(0));
    Random random(seed);
    for (int i = 255; i > 0; --i)
        std::swap(p[i], p[random.next() % uint64_t(i + 1)]);
    for (int i = 0; i < 512; ++i)
        perm_[i] = p[i & 255];
}

float Noise::gradient(float x) const {
    float fx = std::floor(x);
    int xi = int(fx);
    float t = x - fx;
    // Gradients in [-1, 1] from the hash; 1D Perlin peaks at 0.5 so it is doubled.
    float g0 = float(hash(xi)) / 127.5f - 1.0f;
    float g1 = float(hash(xi + 1)) / 127.5f - 1.0f;
    return 2.0f * lerp(g0 * t, g1 * (t - 1.0f), fade(t));
}

float Noise::gradient(float x, float y) const {
    float fx = std::floor(x), fy = std::floor(y);
    int xi = int(fx), yi = int(fy);
    float dx = x - fx, dy = y - fy;
    float n00 = dotGradient(hash(xi, yi), dx, dy);
    float n10 = dotGradient(hash(xi + 1, yi), dx - 1, dy);
    float n01 = dotGradient(hash(xi, yi + 1), dx, dy - 1);
    float n11 = dotGradient(hash(xi + 1, yi + 1), dx - 1, dy - 1);
    float u = fade(dx), v = fade(dy);
    return 1.41421356f * lerp(lerp(n00, n10, u), lerp(n01, n11, u), v);
}

namespace {

// The octave loops share one shape; `layer` turns one octave's raw noise into its value.
template <typename Layer> float sum1(float x, int octaves, float gain, Layer layer) {
    float sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * layer(x + 17.3f * float(i));
        total += amplitude;
        x *= kLacunarity;
        amplitude *= gain;
    }
    return sum / total;
}

template <typename Layer> float sum2(float x, float y, int octaves, float gain, Layer layer) {
    float sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * layer(x, y);
        total += amplitude;
        float rx = kLacunarity * (kOctaveCos * x - kOctaveSin * y) + 31.7f;
        float ry = kLacunarity * (kOctaveSin * x + kOctaveCos * y) + 11.3f;
        x = rx, y = ry;
        amplitude *= gain;
    }
    return sum / total;
}

float crest(float n) {
    float r = 1.0f - std::fabs(n);
    return r * r;
}

} // namespace

float Noise::fbm(float x, int octaves, float gain) const {
    return sum1(x, octaves, gain, [this](float px) { return gradient(px); });
}

float Noise::fbm(float x, float y, int octaves, float gain) const {
    return sum2(x, y, octaves, gain, [this](float px, float py) { return gradient(px, py); });
}

float Noise::ridged(float x, int octaves, float gain) const {
    return sum1(x, octaves, gain, [this](float px) { return crest(gradient(px)); });
}

float Noise::ridged(float x, float y, int octaves, float gain) const {
    return sum2(x, y, octaves, gain,
                [this](float px, float py) { return crest(gradient(px, py)); });
}

} // namespace duet::resgen
