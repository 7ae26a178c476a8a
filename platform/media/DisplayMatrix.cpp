#include "platform/media/DisplayMatrix.h"

#include "platform/base/Console.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace duet {
namespace {

constexpr double kFixed16 = 65536.0;
// How far an entry may stray from 0 or 1 and still count as one: a writer that rounds the
// sine and cosine of a right angle leaves a few units of the last place.
constexpr double kEntrySlack = 1.0 / 1024;

// Rounds to the nearest step instead of truncating: 0.5 becomes 32768.
int32_t toFixed16(double v) {
    return int32_t(std::lround(v * kFixed16));
}

// The entry as exactly -1, 0 or 1, or nothing when it is none of them.
std::optional<double> unitEntry(int32_t fixed) {
    const double v = fixed / kFixed16;
    const double nearest = std::round(v);
    if (std::abs(nearest) > 1 || std::abs(v - nearest) > kEntrySlack) return std::nullopt;
    return nearest == 0 ? 0.0 : nearest; // no negative zero
}

// A quarter or half turn, possibly mirrored: each row and each column holds one entry of
// one, as every phone and editor writes them. Shears, scales and perspective are not.
std::optional<AffineTransform> turnOrMirror(const DisplayMatrix& m) {
    if (m[2] != 0 || m[5] != 0 || m[8] != (1 << 30)) return std::nullopt;
    auto a = unitEntry(m[0]), b = unitEntry(m[1]), c = unitEntry(m[3]), d = unitEntry(m[4]);
    if (!a || !b || !c || !d) return std::nullopt;
    const bool straight = *a != 0 && *d != 0 && *b == 0 && *c == 0;
    const bool swapped = *a == 0 && *d == 0 && *b != 0 && *c != 0;
    if (!straight && !swapped) return std::nullopt;
    return AffineTransform{*a, *b, *c, *d, m[6] / kFixed16, m[7] / kFixed16};
}

std::string describe(const DisplayMatrix& m) {
    char text[200];
    std::snprintf(text, sizeof text, "[%g %g %g %g %g %g]", m[0] / kFixed16, m[1] / kFixed16,
                  m[3] / kFixed16, m[4] / kFixed16, m[6] / kFixed16, m[7] / kFixed16);
    return text;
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

AffineTransform preferredTransformOf(const AVStream& stream, const std::string& source) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < sizeof(DisplayMatrix)) return AffineTransform::identity();
    DisplayMatrix m;
    std::memcpy(m.data(), data, sizeof m);
    if (auto turn = turnOrMirror(m)) return *turn;
    // Anything else would stretch, slant or lose the picture (a zero scale leaves nothing
    // to show): the frames are shown as they are stored.
    console().line(source + ": the display matrix " + describe(m) +
                   " is not a turn or a mirror; the video is shown as stored");
    return AffineTransform::identity();
}

} // namespace duet
