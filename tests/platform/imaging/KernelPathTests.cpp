// Opaque pixels take faster paths through the colour kernels than translucent ones; both
// paths must give the same colours.
#include "FilterFixtures.h"
#include "platform/imaging/ColorCube.h"
#include "platform/imaging/PointKernel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace duet {
namespace {

using test::Rgba;

// 300 opaque pixels: several whole chunks and a ragged end, every level of each channel.
std::vector<uint8_t> opaqueRow(int n = 300) {
    std::vector<uint8_t> px(4 * size_t(n));
    for (int i = 0; i < n; ++i) {
        // The casts wrap modulo 256. The steps 7, 3 and 13 are odd, so 256 pixels in a row meet
        // each level of a channel exactly once; a row shorter than that misses some.
        px[4 * size_t(i)] = uint8_t(i * 7);
        px[4 * size_t(i) + 1] = uint8_t(255 - i * 3);
        px[4 * size_t(i) + 2] = uint8_t(i * 13 + 5);
        px[4 * size_t(i) + 3] = 255;
    }
    return px;
}

// The same pixels with one in every 50 made translucent, which sends their chunks down the
// general path.
std::vector<uint8_t> withTranslucentPixels(std::vector<uint8_t> px) {
    for (size_t i = 0; i < px.size() / 4; i += 50) {
        // The colours are scaled before the alpha is lowered to 128, since the pixels are
        // premultiplied and a channel may not exceed its alpha.
        for (int c = 0; c < 3; ++c)
            px[4 * i + size_t(c)] = premultiply(px[4 * i + size_t(c)], 128);
        px[4 * i + 3] = 128;
    }
    return px;
}

// The alpha in source chooses the pixels to compare, so pass the row that has the translucent
// ones; their colours rightly differ and are skipped. The three rows must be equally long. A
// failed ASSERT leaves this helper only, and the calling test carries on.
void expectSameOnOpaquePixels(const std::vector<uint8_t>& opaque, const std::vector<uint8_t>& mixed,
                              const std::vector<uint8_t>& source, int tolerance) {
    for (size_t i = 0; i < source.size() / 4; ++i) {
        if (source[4 * i + 3] != 255) continue;
        for (size_t c = 0; c < 4; ++c)
            ASSERT_LE(std::abs(int(opaque[4 * i + c]) - int(mixed[4 * i + c])), tolerance)
                << "pixel " << i << " channel " << c;
    }
}

TEST(KernelPathTest, PointKernelsAgreeOnOpaqueAndTranslucentChunks) {
    PointKernel sepia;
    // Three rows of four, one row for each output channel. The first row's weights add up to
    // 1.351, so a white pixel reaches about 344 and the two paths must also agree on colours past
    // the top of the range.
    sepia.matrix = {0.393f, 0.769f, 0.189f, 0,      0.349f, 0.686f,
                    0.168f, 0,      0.272f, 0.534f, 0.131f, 0};
    PointKernel curved = sepia;
    auto curves = std::make_shared<PointKernel::Curves>();
    for (auto& channel : *curves)
        for (int v = 0; v < 256; ++v)
            channel[size_t(v)] = uint8_t(255 - v);
    curved.curves = curves;
    PointKernel exposure;
    exposure.linearLight = true;
    exposure.matrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0};
    PointKernel minimum;
    minimum.minimumComponent = true;
    for (const PointKernel& kernel : {sepia, curved, exposure, minimum}) {
        PixelOperation op = pointKernelOperation(kernel);
        auto source = opaqueRow();
        // An opaque pixel that shares a chunk with a translucent one is computed by the general
        // path in b and by the fast path in a, which is what makes the two results worth
        // comparing.
        auto mixed = withTranslucentPixels(source);
        std::vector<uint8_t> a(source.size()), b(source.size());
        op(source.data(), a.data(), int(source.size() / 4));
        op(mixed.data(), b.data(), int(mixed.size() / 4));
        // The tolerance is zero, so a fast path that rounds differently by one level fails.
        expectSameOnOpaquePixels(a, b, mixed, 0);
        // The kernel's own apply, in place, gives what the operation gives.
        auto inPlace = source;
        kernel.apply(inPlace.data(), inPlace.data(), int(inPlace.size() / 4));
        EXPECT_EQ(inPlace, a);
    }
}

// A cube that is far from the identity in every direction, with colours inside 0...1.
std::shared_ptr<std::vector<float>> swirlCube(int d) {
    // Red varies fastest, then green, then blue, with four floats an entry, which is the order
    // trilinear indexes by. The dimension must be at least 2, because the positions are divided by
    // d - 1.
    auto data = std::make_shared<std::vector<float>>();
    for (int b = 0; b < d; ++b)
        for (int g = 0; g < d; ++g)
            for (int r = 0; r < d; ++r) {
                float x = float(r) / float(d - 1), y = float(g) / float(d - 1),
                      z = float(b) / float(d - 1);
                data->insert(data->end(), {0.5f + 0.5f * std::sin(3 * x + 2 * z), y * y,
                                           0.5f * (1 - x) + 0.5f * z, 1.0f});
            }
    return data;
}

// Trilinear interpolation written out plainly, on an opaque pixel.
Rgba trilinear(const std::vector<float>& cube, int d, const uint8_t* px) {
    float pos[3], w[3];
    int cell[3];
    for (int k = 0; k < 3; ++k) {
        pos[k] = float(px[k]) / 255.0f * float(d - 1);
        // The cell stops at d - 2 so that its upper corner stays inside the cube. With d = 17,
        // level 255 is at position 16 and gets cell 15 with weight 1, not cell 16, whose neighbour
        // does not exist.
        cell[k] = std::min(int(pos[k]), d - 2);
        w[k] = pos[k] - float(cell[k]);
    }
    Rgba out{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the lower or upper side along red, green and blue:
            // corner 5 is upper red, lower green, upper blue. The eight weights add up to 1.
            int dr = corner & 1, dg = (corner >> 1) & 1, db = corner >> 2;
            size_t at = size_t(cell[0] + dr) + size_t(d) * size_t(cell[1] + dg) +
                        size_t(d) * size_t(d) * size_t(cell[2] + db);
            float weight = (dr ? w[0] : 1 - w[0]) * (dg ? w[1] : 1 - w[1]) * (db ? w[2] : 1 - w[2]);
            v += weight * cube[4 * at + size_t(c)];
        }
        out[size_t(c)] = uint8_t(std::clamp(v * 255.0f, 0.0f, 255.0f) + 0.5f);
    }
    return out;
}

TEST(KernelPathTest, ColourCubeMatchesTrilinearInterpolationOnEveryPath) {
    // Dimension 2 is the smallest cube with a cell to interpolate in; there the whole colour range
    // falls into that one cell.
    for (int d : {2, 17, 64}) {
        auto data = swirlCube(d);
        auto cube = ColorCube::make(d, data);
        ASSERT_TRUE(cube);
        auto source = opaqueRow();
        std::vector<uint8_t> out(source.size());
        cube->apply(source.data(), out.data(), int(source.size() / 4));
        for (size_t i = 0; i < source.size() / 4; ++i) {
            Rgba expected = trilinear(*data, d, &source[4 * i]);
            for (size_t c = 0; c < 4; ++c)
                ASSERT_LE(std::abs(int(out[4 * i + c]) - int(expected[c])), 1)
                    << "dimension " << d << " pixel " << i << " channel " << c;
        }
        // Translucent pixels in a chunk, and applying in place, change nothing for the rest.
        auto mixed = withTranslucentPixels(source);
        auto inPlace = mixed;
        cube->apply(inPlace.data(), inPlace.data(), int(inPlace.size() / 4));
        // The first result came from the wholly opaque row and this one from the mixed row, so
        // they must agree exactly, though both may be one level away from the plain formula.
        expectSameOnOpaquePixels(out, inPlace, mixed, 0);
    }
}

TEST(KernelPathTest, ColourCubeOutsideTheUnitRangeStaysExact) {
    // Colours beyond 0...1 are clamped after the interpolation, not before: halfway between
    // -1 and 2 is 0.5.
    auto data = std::make_shared<std::vector<float>>();
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                data->insert(data->end(), {r ? 2.0f : -1.0f, 0.0f, 0.0f, 1.0f});
    auto cube = ColorCube::make(2, data);
    auto source = opaqueRow(128);
    for (size_t i = 0; i < source.size() / 4; ++i)
        source[4 * i] = 128;
    std::vector<uint8_t> out(source.size());
    cube->apply(source.data(), out.data(), int(source.size() / 4));
    // Level 128 gives -1 + 3 * 128 / 255, about 0.506, which is 129 of 255. Clamping the corners
    // to 0 and 1 first would give 128, a single level less, so this check cannot allow a
    // tolerance.
    for (size_t i = 0; i < source.size() / 4; ++i)
        ASSERT_EQ(out[4 * i],
                  uint8_t(std::clamp((-1.0f + 3.0f * 128 / 255.0f) * 255.0f, 0.0f, 255.0f) + 0.5f))
            << i;
}

} // namespace
} // namespace duet
