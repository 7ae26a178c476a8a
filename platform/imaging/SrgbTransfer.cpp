#include "platform/imaging/SrgbTransfer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duet {

namespace {

// Linear light is sampled this finely so that the darkest encoded levels, whose linear
// values are a few ten-thousandths apart, still each get their own entries.
constexpr int encodeSteps = kLinearSteps;

const std::array<float, 256>& decodeTable() {
    static const auto table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = srgbToLinear(float(i) / 255.0f);
        return t;
    }();
    return table;
}

const std::array<uint8_t, encodeSteps + 1>& encodeTable() {
    static const auto table = [] {
        std::array<uint8_t, encodeSteps + 1> t{};
        for (int i = 0; i <= encodeSteps; ++i)
            t[size_t(i)] = uint8_t(std::lround(linearToSrgb(float(i) / encodeSteps) * 255.0f));
        return t;
    }();
    return table;
}

} // namespace

float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float l) {
    l = std::clamp(l, 0.0f, 1.0f);
    return l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}

float srgb8ToLinear(uint8_t encoded) {
    return decodeTable()[encoded];
}

uint8_t linearToSrgb8(float linear) {
    // Written so that NaN, which every comparison rejects, lands on black inside the table.
    float l = linear > 0.0f ? std::min(linear, 1.0f) : 0.0f;
    return encodeTable()[size_t(l * encodeSteps + 0.5f)];
}

const uint8_t* linearStepsToSrgb8() {
    return encodeTable().data();
}

} // namespace duet
