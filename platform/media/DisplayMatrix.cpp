/*
 * Converts between the fixed-point display matrix and AffineTransform, and reads a stream's matrix
 * from its side data.
 */
#include "platform/media/DisplayMatrix.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace duet {
namespace {

constexpr double kFixed16 = 65536.0;

// Rounds to the nearest step instead of truncating: 0.5 becomes 32768.
int32_t toFixed16(double v) {
    return int32_t(std::lround(v * kFixed16));
}

} // namespace

AffineTransform transformFromMatrix(const DisplayMatrix& m) {
    return {m[0] / kFixed16, m[1] / kFixed16, m[3] / kFixed16,
            m[4] / kFixed16, m[6] / kFixed16, m[7] / kFixed16};
}

DisplayMatrix matrixFromTransform(const AffineTransform& t) {
    // The last entry is 1.0 in 2.30 form, hence 1 << 30 and not 65536.
    return {toFixed16(t.a),  toFixed16(t.b),  0,      toFixed16(t.c), toFixed16(t.d), 0,
            toFixed16(t.tx), toFixed16(t.ty), 1 << 30};
}

AffineTransform preferredTransformOf(const AVStream& stream) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // Side data too short for nine entries counts as absent, so the copy below never reads past
    // it.
    if (!data || size < sizeof(DisplayMatrix)) return AffineTransform::identity();
    DisplayMatrix m;
    std::memcpy(m.data(), data, sizeof m);
    return transformFromMatrix(m);
}

} // namespace duet
