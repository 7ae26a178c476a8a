#pragma once

#include <string>

namespace duet {

// The texts the option sheets show, kept here so that the screens and duet-cli agree.

// A number as the shortest decimal that reads back as the same double, always with a
// fractional part: 1080 -> "1080.0", 0.1 -> "0.1".
std::string shortestDecimalText(double value);

// The size label: the pixel size of the file the sheet writes, in whole pixels,
// "4000 x 3000 px".
std::string pixelSizeLabel(int width, int height);
// The size slider's value label: "%.1f".
std::string sizeValueLabel(float factor);
// The quality slider's value label: ten times q in single precision, truncated (0.55 -> "5").
std::string qualityValueLabel(float quality);
// "File size: Small" for 0.1 <= q < 0.3, "Medium" for 0.3 <= q < 0.7, "Large" otherwise.
std::string fileSizeLabel(float quality);

} // namespace duet
