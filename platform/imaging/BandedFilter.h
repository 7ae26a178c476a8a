#pragma once

#include "platform/base/Error.h"
#include "platform/imaging/ImageFilter.h"

#include <cstdint>
#include <span>
#include <vector>

namespace duet {

// A JPEG through a filter that can go a band at a time (ImageFilter::rowReach), encoded as a
// JPEG, from the decoder to the encoder a band of rows at a time: a few bands in memory, not
// the picture and its filtered copy. While the band under way is filtered on every core, the
// rows of the next band's window are decoded and the band before is encoded, each on a thread
// of its own.
//
// The result is the file that decoding the JPEG whole, rendering the filter's output over it
// and encoding at the same quality gives, byte for byte. Filters that need the whole picture,
// parameters that allow no output, and pictures that cannot go this way (turned by their Exif
// orientation, CMYK, with a colour profile to apply, damaged but decodable, of which the whole
// road warns) are refused with the code
// kImageCodecUnknownFormat, so the caller can take the whole-picture road; other codes are
// errors of the file itself.
class BandedFilter {
public:
    // Every band costs a few hand-overs between the decoder's thread, the pool and the
    // encoder's, and on a loaded machine each may wait for a core: bands of about a million
    // pixels (4 MB) keep those waits few, while a few of them stay small beside the picture.
    static constexpr int kBandPixels = 1 << 20;

    // quality runs from 0 to 1, as for encodeJPEG. The filter's own input image plays no
    // part. Bands hold about bandPixels pixels, and at least four times the filter's reach
    // of rows.
    static Result<std::vector<uint8_t>> filterJpeg(std::span<const uint8_t> jpeg,
                                                   const ImageFilter& filter, double quality,
                                                   int bandPixels = kBandPixels);
};

} // namespace duet
