#include "platform/media/Compositor.h"

#include "platform/graphics/BilinearTap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace duet {
namespace {

struct Plane {
    const uint8_t* data;
    int stride, width, height;
    uint8_t at(int x, int y) const { return data[size_t(stride) * y + x]; }
};

// 8-bit opacity with 256 meaning opaque.
inline uint8_t mix(uint8_t under, int over, int alpha) {
    return uint8_t(under + (((over - under) * alpha + 128) >> 8));
}

// Bilinear sample at (u, v) in pixel-index space, both already inside [0, w-1] x [0, h-1].
inline int sample(const Plane& p, double u, double v) {
    int x0 = int(u), y0 = int(v);
    int fx = int((u - x0) * 256 + 0.5), fy = int((v - y0) * 256 + 0.5);
    int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const uint8_t* r0 = p.data + size_t(p.stride) * y0;
    const uint8_t* r1 = p.data + size_t(p.stride) * y1;
    int top = r0[x0] * (256 - fx) + r0[x1] * fx;
    int bottom = r1[x0] * (256 - fx) + r1[x1] * fx;
    return (top * (256 - fy) + bottom * fy + 32768) >> 16;
}

bool isWholePixelShift(const AffineTransform& m) {
    return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
           m.ty == std::floor(m.ty);
}

// The common case of a frame placed at a whole-pixel offset without scaling.
void drawShifted(uint8_t* dst, int dstStride, int w, int h, const Plane& src, int dx, int dy,
                 int alpha) {
    int x0 = std::max(0, -dx), x1 = std::min(w, src.width - dx);
    int y0 = std::max(0, -dy), y1 = std::min(h, src.height - dy);
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = dst + size_t(dstStride) * y;
        const uint8_t* in = src.data + size_t(src.stride) * (y + dy);
        if (alpha >= 256) {
            std::copy(in + x0 + dx, in + x1 + dx, out + x0);
            continue;
        }
        for (int x = x0; x < x1; ++x)
            out[x] = mix(out[x], in[x + dx], alpha);
    }
}

// The tap at source position `s` on a side of `size` samples; false when `s` is off the
// side by more than `slack`.
bool tapAt(double s, int size, double slack, BilinearTap& tap) {
    if (s < -slack || s >= size + slack) return false;
    tap = bilinearTap(s, size);
    return true;
}

// A frame scaled (or mirrored) along the axes. The bilinear weights of each column are
// worked out once instead of per pixel, and each output row first mixes its two source
// rows (a loop the compiler vectorises), then each pixel its two columns of that mix. The
// positions are the general path's (accumulated along the row) and the sums are exact
// integers in another order, so the result is the same to the bit.
void drawAxisAligned(uint8_t* dst, int dstStride, int w, int h, const Plane& src,
                     const AffineTransform& m, int alpha, double slack) {
    std::vector<BilinearTap> columns;
    int begin = 0;
    double sx = m.a * 0.5 + m.c * 0.5 + m.tx;
    for (int x = 0; x < w; ++x, sx += m.a) {
        BilinearTap tap;
        if (tapAt(sx, src.width, slack, tap))
            columns.push_back(tap);
        else if (columns.empty())
            begin = x + 1;
    }
    std::vector<uint16_t> mixed(size_t(src.width));
    for (int y = 0; y < h; ++y) {
        BilinearTap ty;
        if (!tapAt(m.b * 0.5 + m.d * (y + 0.5) + m.ty, src.height, slack, ty)) continue;
        const uint8_t* r0 = src.data + size_t(src.stride) * ty.first;
        const uint8_t* r1 = src.data + size_t(src.stride) * ty.second;
        const int upper = 256 - ty.weight, lower = ty.weight;
        for (int i = 0; i < src.width; ++i)
            mixed[size_t(i)] = uint16_t(r0[i] * upper + r1[i] * lower);
        uint8_t* out = dst + size_t(dstStride) * y + begin;
        for (const BilinearTap& tx : columns) {
            int value = (mixed[size_t(tx.first)] * (256 - tx.weight) +
                         mixed[size_t(tx.second)] * tx.weight + 32768) >>
                        16;
            *out = alpha >= 256 ? uint8_t(value) : mix(*out, value, alpha);
            ++out;
        }
    }
}

// `m` maps output pixel coordinates of this plane to source pixel coordinates. A sample up
// to `slack` source pixels past the source's edge still counts as covered (and takes the
// edge's value).
void drawPlane(uint8_t* dst, int dstStride, int w, int h, const Plane& src,
               const AffineTransform& m, int alpha, double slack) {
    if (isWholePixelShift(m))
        return drawShifted(dst, dstStride, w, h, src, int(m.tx), int(m.ty), alpha);
    if (m.b == 0 && m.c == 0) return drawAxisAligned(dst, dstStride, w, h, src, m, alpha, slack);
    double maxU = src.width - 1, maxV = src.height - 1;
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst + size_t(dstStride) * y;
        double cy = y + 0.5;
        // Source position of the first pixel centre in the row, then a constant step.
        double sx = m.a * 0.5 + m.c * cy + m.tx, sy = m.b * 0.5 + m.d * cy + m.ty;
        for (int x = 0; x < w; ++x, sx += m.a, sy += m.b) {
            if (sx < -slack || sy < -slack || sx >= src.width + slack || sy >= src.height + slack)
                continue;
            double u = std::clamp(sx - 0.5, 0.0, maxU), v = std::clamp(sy - 0.5, 0.0, maxV);
            int value = sample(src, u, v);
            out[x] = alpha >= 256 ? uint8_t(value) : mix(out[x], value, alpha);
        }
    }
}

} // namespace

YuvFrame Compositor::compose(int width, int height, const std::vector<CompositorLayer>& layers) {
    YuvFrame out = YuvFrame::black(width, height);
    for (const auto& layer : layers)
        draw(out, layer);
    return out;
}

void Compositor::draw(YuvFrame& target, const CompositorLayer& layer) {
    if (!layer.frame || layer.frame->isEmpty() || !layer.transform.isInvertible()) return;
    int alpha = int(std::lround(std::clamp(layer.opacity, 0.0, 1.0) * 256));
    if (alpha == 0) return;
    AffineTransform inverse = layer.transform.inverted();
    // Chroma samples sit at twice the spacing of luma ones on both sides.
    AffineTransform chroma =
        AffineTransform::scale(2, 2).concat(inverse).concat(AffineTransform::scale(0.5, 0.5));
    // On an odd side the last chroma sample stands for one luma sample, not two, so its
    // centre lies half a chroma sample past the luma edge; it is covered all the same.
    double chromaSlack =
        0.5 * std::max(std::hypot(chroma.a, chroma.b), std::hypot(chroma.c, chroma.d));
    const YuvFrame& f = *layer.frame;
    for (int p = 0; p < 3; ++p) {
        Plane src{f.row(p, 0), f.stride(p), f.planeWidth(p), f.planeHeight(p)};
        drawPlane(target.row(p, 0), target.stride(p), target.planeWidth(p), target.planeHeight(p),
                  src, p == 0 ? inverse : chroma, alpha, p == 0 ? 0.0 : chromaSlack);
    }
}

bool Compositor::coversWhole(const YuvFrame& target, const CompositorLayer& layer) {
    const AffineTransform& m = layer.transform;
    return layer.frame && layer.frame->width() == target.width() &&
           layer.frame->height() == target.height() && layer.opacity >= 1 && m.a == 1 && m.b == 0 &&
           m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}

} // namespace duet
