#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "resources/generator/LookGrade.h"

#include <cstdint>
#include <vector>

namespace duet::resgen {

// The lookup-table picture of a look: 8 x 8 tiles of 64 x 64 pixels, 512 x 512 in all.
// The tile in tile row r and column c holds blue level 8r + c; inside it, column x is red
// level x and row y green level y. Each pixel is the graded colour of those levels.
Bitmap lookTablePicture(const LookGrade& look);

// The picture as a full-quality RGB JPEG whose decoded pixels stay close to it: the coding
// error of one pass is subtracted from the input of the next, so the identity table keeps
// every level within two of its value.
Result<std::vector<uint8_t>> encodeLookTable(const Bitmap& picture);

} // namespace duet::resgen
