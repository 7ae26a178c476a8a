#pragma once

#include <array>
#include <string_view>

namespace duet {

// The seven output formats. The order is the index used everywhere: chooser rows, the
// catalogue arrays below and the option sheets' own index.
enum class SavingtypeMethod { JPG, PNG, PDFStandard, PDFPrint, SVG, MP4Video, TIFF };

inline constexpr int kSavingtypeMethodCount = 7;

extern const std::array<std::string_view, kSavingtypeMethodCount> formatTitles;
extern const std::array<std::string_view, kSavingtypeMethodCount> formatInfoTexts;
extern const std::array<std::string_view, kSavingtypeMethodCount> formatIconNames;

int indexOf(SavingtypeMethod method);
// The format of a chooser row; an index above the last row means TIFF, as the chooser reads
// it, and a negative one JPG.
SavingtypeMethod savingMethodAt(int index);

} // namespace duet
