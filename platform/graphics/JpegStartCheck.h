#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <span>

namespace duet {

// Reads a JPEG's header and decodes its first rows, at an eighth of the size (which still
// reads every coefficient of those rows but skips most of the arithmetic): enough to know
// that a file goes on past its header, at a fraction of a full decode. Fails (domain
// "ImageCodec", kImageCodecCorrupt) for a header the decoder refuses or data that ends
// within those rows. A progressive file needs all its scans before its first row, so for
// one of those `bytes` must be the whole file.
Status checkJpegStart(std::span<const uint8_t> bytes, int rows = 16);
// The same over every row, still at an eighth of the size: the whole file's data are read,
// so a file cut short anywhere fails ("the JPEG data ends before its last rows: the file is cut
// short").
Status checkJpegWhole(std::span<const uint8_t> bytes);

} // namespace duet
