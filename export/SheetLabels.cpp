#include "export/SheetLabels.h"

#include <charconv>
#include <cstdio>

namespace duet {

std::string shortestDecimalText(double value) {
    // Room to spare: the shortest form of a double takes at most 24 characters.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // Whole numbers get ".0"; exponents, infinities and NaN are left as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

namespace {

std::string oneDecimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

} // namespace

std::string pixelSizeLabel(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " px";
}

std::string sizeValueLabel(float factor) {
    return oneDecimal(factor);
}

std::string qualityValueLabel(float quality) {
    float tenths = quality * 10.0f;
    return std::to_string(static_cast<long long>(tenths));
}

std::string fileSizeLabel(float quality) {
    // The float suffixes matter: 0.7f widened to double lies just below 0.7, so a double bound
    // would call it Medium, while here it is Large. Values under 0.1 fail both tests and also read
    // Large.
    if (quality >= 0.1f && quality < 0.3f) return "File size: Small";
    if (quality >= 0.3f && quality < 0.7f) return "File size: Medium";
    return "File size: Large";
}

} // namespace duet
