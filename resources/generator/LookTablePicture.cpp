/*
 * Lays a look's colour cube out flat, then encodes that picture by trial: each pass encodes,
 * decodes, measures the error and shifts the next input against it.
 */
#include "resources/generator/LookTablePicture.h"

#include "platform/graphics/ImageCodec.h"
#include "resources/generator/RgbJpegWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace duet::resgen {
namespace {

// Its square must equal LookGrade::kLevels, one tile per blue level.
constexpr int kTilesAcross = 8;
constexpr int kCompensationPasses = 3;
constexpr int kFullQuality = 100;

// Expects 0..1, as LookGrade::apply() returns; other values would wrap in the cast.
uint8_t toByte(float v) {
    return uint8_t(std::lround(v * 255.0f));
}

// The largest colour difference between two opaque pictures of one size.
int worstDifference(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < 4 * a.width(); ++x)
            worst = std::max(worst, std::abs(int(a.row(y)[x]) - int(b.row(y)[x])));
    return worst;
}

// Moves each input value against the error the last encoding made there.
void compensate(Bitmap& input, const Bitmap& target, const Bitmap& decoded) {
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < 4 * input.width(); ++x) {
            // Corrections add up over passes: a target of 100 decoded as 103 gives input 97, and
            // if that decodes as 101, 96.
            int v = int(input.row(y)[x]) + int(target.row(y)[x]) - int(decoded.row(y)[x]);
            input.row(y)[x] = uint8_t(std::clamp(v, 0, 255));
        }
}

} // namespace

Bitmap lookTablePicture(const LookGrade& look) {
    constexpr int d = LookGrade::kLevels;
    Bitmap picture(d * kTilesAcross, d * kTilesAcross);
    for (int y = 0; y < picture.height(); ++y) {
        uint8_t* row = picture.row(y);
        int tileRow = y / d, green = y % d;
        for (int x = 0; x < picture.width(); ++x) {
            // Pixel (130, 70) lies in tile row 1, column 2: blue 10, red 2, green 6.
            int blue = tileRow * kTilesAcross + x / d;
            Rgb c = look.apply(x % d, green, blue);
            uint8_t* p = row + 4 * x;
            p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = 255;
        }
    }
    return picture;
}

Result<std::vector<uint8_t>> encodeLookTable(const Bitmap& picture) {
    Bitmap input = picture;
    std::vector<uint8_t> best;
    // Above any byte difference, so the first pass always fills best.
    int bestError = 256;
    for (int pass = 0; pass < kCompensationPasses && bestError > 1; ++pass) {
        auto bytes = encodeRgbJpeg(input, kFullQuality);
        if (!bytes) return bytes.error();
        auto decoded = decodeImage(*bytes);
        if (!decoded) return decoded.error();
        // Compared with the original picture, since input drifts away from it.
        int error = worstDifference(decoded->bitmap, picture);
        // A correction can also make things worse, so a later pass replaces best only if it
        // improves.
        if (error < bestError) bestError = error, best = std::move(*bytes);
        compensate(input, picture, decoded->bitmap);
    }
    return best;
}

} // namespace duet::resgen
