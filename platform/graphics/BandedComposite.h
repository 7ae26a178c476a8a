#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/BlendMode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace duet {

// Two JPEGs of the same size composited (the top one over the base in a blend mode, at an
// opacity) and encoded as a JPEG, a band of rows at a time from the decoders to the
// encoder: a few megabytes in memory, not three pictures' worth. The band under way is
// blended on every core while the next is decoded, the two files side by side.
//
// The result is the file that decoding both whole, drawing the top over the base one pixel
// per pixel and encoding at the same quality gives. Pictures that cannot go this way (of
// different sizes, turned by their Exif orientation, CMYK, with a colour profile to apply)
// are refused with the code
// kImageCodecUnknownFormat, so the caller can take the whole-picture road; other codes are
// errors of the files themselves.
class BandedComposite {
public:
    static Result<std::vector<uint8_t>> compositeJpegs(std::span<const uint8_t> base,
                                                       std::span<const uint8_t> top, BlendMode mode,
                                                       double alpha, double quality);
};

} // namespace duet
