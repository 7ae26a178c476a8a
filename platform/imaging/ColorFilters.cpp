// The per-pixel colour filters: each is a PointKernel built from its parameters.
#include "platform/imaging/FilterDefinition.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/PointKernel.h"
#include "platform/imaging/SrgbTransfer.h"
#include "platform/imaging/WhitePoint.h"

#include <cmath>
#include <functional>

namespace duet {

namespace {

using Matrix = PointKernel::Matrix;

// Rec. 709 luma weights: the brightness a monochrome look keeps.
constexpr float lumaR = 0.2126f, lumaG = 0.7152f, lumaB = 0.0722f;

// a then b: the matrix that applies a first.
Matrix then(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = c == 3 ? b[size_t(4 * r + 3)] : 0.0f;
            for (int k = 0; k < 3; ++k)
                v += b[size_t(4 * r + k)] * a[size_t(4 * k + c)];
            m[size_t(4 * r + c)] = v;
        }
    }
    return m;
}

Matrix saturation(float s) {
    float t = 1 - s;
    return {t * lumaR + s, t * lumaG, t * lumaB, 0,         t * lumaR,     t * lumaG + s,
            t * lumaB,     0,         t * lumaR, t * lumaG, t * lumaB + s, 0};
}

Matrix gains(float r, float g, float b) {
    return {r, 0, 0, 0, 0, g, 0, 0, 0, 0, b, 0};
}

// Contrast about mid grey followed by a brightness offset.
Matrix contrastAndBrightness(float contrast, float brightness) {
    float offset = 0.5f - 0.5f * contrast + brightness;
    return {contrast, 0, 0, offset, 0, contrast, 0, offset, 0, 0, contrast, offset};
}

Matrix mix(const Matrix& a, const Matrix& b, float t) {
    Matrix m{};
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = a[i] + t * (b[i] - a[i]);
    return m;
}

// Turns colour about the grey axis by angle radians; a full turn is the identity.
Matrix hueRotation(double turn) {
    // Reduced to one turn in double precision: a large angle in float has no fraction left.
    auto angle = float(std::remainder(turn, 2 * 3.14159265358979323846));
    float c = std::cos(angle), s = std::sin(angle), t = (1 - c) / 3, q = s / std::sqrt(3.0f);
    return {c + t, t - q, t + q, 0, t + q, c + t, t - q, 0, t - q, t + q, c + t, 0};
}

// The same tone curve on all three channels, from a function on 0...1; nothing when the
// curve changes no level, so the kernel skips it.
std::shared_ptr<const PointKernel::Curves> curves(const std::function<float(float)>& f) {
    auto c = std::make_shared<PointKernel::Curves>();
    bool identity = true;
    for (int i = 0; i < 256; ++i) {
        float v = std::clamp(f(float(i) / 255.0f), 0.0f, 1.0f);
        uint8_t level = uint8_t(std::lround(v * 255.0f));
        identity = identity && level == i;
        for (auto& channel : *c)
            channel[size_t(i)] = level;
    }
    return identity ? nullptr : c;
}

// An S-shaped curve that keeps black, white and mid grey and steepens the middle by 1 + k.
float sCurve(float x, float k) {
    constexpr float twoPi = 6.2831853f;
    return x - k * std::sin(twoPi * x) / twoPi;
}

// The looks of the photo-effect filters: a colour matrix and a tone curve each.
struct Look {
    const char* name;
    Matrix matrix;
    std::function<float(float)> curve;
};

std::vector<Look> photoEffectLooks() {
    const Matrix mono = saturation(0.0f);
    return {
        // Chrome: vivid colour and crisp contrast.
        {"CIPhotoEffectChrome", saturation(1.35f), [](float x) { return sCurve(x, 0.25f); }},
        // Fade: washed-out colour, lifted blacks and dimmed whites.
        {"CIPhotoEffectFade", saturation(0.65f), [](float x) { return 0.14f + 0.76f * x; }},
        // Instant: a warm, slightly faded print.
        {"CIPhotoEffectInstant", then(saturation(0.85f), gains(1.08f, 1.0f, 0.86f)),
         [](float x) { return 0.06f + 0.9f * sCurve(x, 0.1f); }},
        // Mono: plain luminance.
        {"CIPhotoEffectMono", mono, [](float x) { return x; }},
        // Noir: luminance with hard, deep contrast.
        {"CIPhotoEffectNoir", mono, [](float x) { return sCurve(sCurve(x, 0.8f), 0.6f); }},
        // Process: cool shadows with a cyan-green cast, as from cross-processed film.
        {"CIPhotoEffectProcess", then(saturation(0.9f), gains(0.9f, 1.04f, 1.1f)),
         [](float x) { return sCurve(x, 0.2f); }},
        // Tonal: luminance with soft contrast and open shadows.
        {"CIPhotoEffectTonal", mono, [](float x) { return 0.04f + 0.94f * std::pow(x, 0.9f); }},
        // Transfer: warm, golden colour with a little extra punch.
        {"CIPhotoEffectTransfer", then(saturation(1.1f), gains(1.1f, 1.02f, 0.84f)),
         [](float x) { return sCurve(x, 0.15f); }},
    };
}

// A factor that scales level differences: past 256 times, a difference of one level already
// spans the whole range, so stronger settings change nothing.
constexpr FilterRange strength = {-256, 256};

// Sepia as the classic print-toning matrix, mixed with the identity by intensity.
const Matrix sepiaMatrix = {0.393f, 0.769f, 0.189f, 0,      0.349f, 0.686f,
                            0.168f, 0,      0.272f, 0.534f, 0.131f, 0};

FilterDefinition pointFilter(std::string name, std::vector<FilterParameter> parameters,
                             std::function<PointKernel(const FilterParameters&)> kernel) {
    return pixelFilter(std::move(name), std::move(parameters), [kernel](const FilterParameters& p) {
        return pointKernelOperation(kernel(p));
    });
}

PointKernel matrixKernel(const Matrix& m) {
    PointKernel k;
    k.matrix = m;
    return k;
}

PointKernel colorControls(const FilterParameters& p) {
    return matrixKernel(then(saturation(float(p.number(kCIInputSaturationKey))),
                             contrastAndBrightness(float(p.number(kCIInputContrastKey)),
                                                   float(p.number(kCIInputBrightnessKey)))));
}

PointKernel exposure(const FilterParameters& p) {
    float g = float(std::exp2(p.number(kCIInputEVKey)));
    PointKernel k = matrixKernel(gains(g, g, g));
    k.linearLight = true;
    return k;
}

// A scene lit by the neutral white rendered as if lit by the target white: von Kries
// adaptation between the two whites of Krystek's Planckian locus (see WhitePoint).
PointKernel temperatureAndTint(const FilterParameters& p) {
    FilterVector from = p.vector("inputNeutral"), to = p.vector("inputTargetNeutral");
    auto a = whiteBalanceMatrix({from[0], from[1]}, {to[0], to[1]});
    PointKernel k =
        matrixKernel({float(a[0]), float(a[1]), float(a[2]), 0, float(a[3]), float(a[4]),
                      float(a[5]), 0, float(a[6]), float(a[7]), float(a[8]), 0});
    k.linearLight = true;
    return k;
}

} // namespace

std::vector<FilterDefinition> colorFilterDefinitions() {
    std::vector<FilterDefinition> defs;
    defs.push_back(
        pointFilter("CISepiaTone", {{kCIInputIntensityKey, 1.0, strength}}, [](const auto& p) {
            return matrixKernel(
                mix(PointKernel::identity, sepiaMatrix, float(p.number(kCIInputIntensityKey))));
        }));
    defs.push_back(pointFilter("CIMinimumComponent", {}, [](const auto&) {
        PointKernel k;
        k.minimumComponent = true;
        return k;
    }));
    for (const Look& look : photoEffectLooks()) {
        PointKernel k = matrixKernel(look.matrix);
        k.curves = curves(look.curve);
        defs.push_back(pointFilter(look.name, {}, [k](const auto&) { return k; }));
    }
    defs.push_back(pointFilter("CILinearToSRGBToneCurve", {}, [](const auto&) {
        PointKernel k;
        k.curves = curves([](float x) { return linearToSrgb(x); });
        return k;
    }));
    defs.push_back(pointFilter("CIColorControls",
                               {{kCIInputSaturationKey, 1.0, strength},
                                {kCIInputBrightnessKey, 0.0, strength},
                                {kCIInputContrastKey, 1.0, strength}},
                               colorControls));
    // 2^16 takes the darkest level past white, 2^-16 the brightest below black.
    defs.push_back(pointFilter("CIExposureAdjust", {{kCIInputEVKey, 0.5, {-16, 16}}}, exposure));
    // Temperatures beyond the locus fit and whites beyond the real colours are held by
    // whiteBalanceMatrix.
    defs.push_back(pointFilter("CITemperatureAndTint",
                               {{"inputNeutral", FilterVector{6500, 0}, {-1e5, 1e5}},
                                {"inputTargetNeutral", FilterVector{6500, 0}, {-1e5, 1e5}}},
                               temperatureAndTint));
    defs.push_back(pointFilter("CIHueAdjust", {{kCIInputAngleKey, 0.0}}, [](const auto& p) {
        return matrixKernel(hueRotation(p.number(kCIInputAngleKey)));
    }));
    return defs;
}

} // namespace duet
