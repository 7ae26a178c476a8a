#pragma once

namespace duet {

// The parameter keys shared by many filters, under the names the editor's code uses.
inline constexpr const char* kCIInputImageKey = "inputImage";
inline constexpr const char* kCIInputIntensityKey = "inputIntensity";
inline constexpr const char* kCIInputRadiusKey = "inputRadius";
inline constexpr const char* kCIInputWidthKey = "inputWidth";
inline constexpr const char* kCIInputAngleKey = "inputAngle";
inline constexpr const char* kCIInputCenterKey = "inputCenter";
inline constexpr const char* kCIInputSharpnessKey = "inputSharpness";
inline constexpr const char* kCIInputBrightnessKey = "inputBrightness";
inline constexpr const char* kCIInputContrastKey = "inputContrast";
inline constexpr const char* kCIInputSaturationKey = "inputSaturation";
inline constexpr const char* kCIInputEVKey = "inputEV";

} // namespace duet
