#pragma once

#include "platform/imaging/ImageFilter.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace duet::test {

using Rgba = std::array<uint8_t, 4>;

// A picture whose pixel (x, y) is pixel(x, y), already premultiplied.
inline ImagePtr pictureOf(int w, int h, const std::function<Rgba(int, int)>& pixel) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = pixel(x, y);
            std::copy(p.begin(), p.end(), b.row(y) + 4 * x);
        }
    return Image::make(std::move(b));
}

// Colourful, with every channel covering its range, and a few translucent pixels.
inline ImagePtr gradientPicture(int w = 24, int h = 16) {
    return pictureOf(w, h, [w, h](int x, int y) {
        uint8_t a = (x + y) % 7 == 0 ? 128 : 255;
        auto ch = [a](int v) { return premultiply(uint8_t(v), a); };
        return Rgba{ch(x * 255 / (w - 1)), ch(y * 255 / (h - 1)), ch((x * 37 + y * 91) % 256), a};
    });
}

inline Rgba pixelAt(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// The filter of that name on the picture, with parameters set after the defaults, rendered
// over its extent.
inline Bitmap filtered(const std::string& name, const ImagePtr& input,
                       const std::vector<std::pair<std::string, FilterValue>>& params = {}) {
    auto filter = ImageFilter::named(name);
    EXPECT_TRUE(filter) << name;
    if (!filter) return {};
    EXPECT_TRUE(filter->setValue("inputImage", input).ok());
    for (const auto& [key, value] : params)
        EXPECT_TRUE(filter->setValue(key, value).ok()) << name << " " << key;
    auto output = filter->outputImage();
    EXPECT_TRUE(output) << name;
    if (!output) return {};
    auto pixels = renderOutput(*output, output->extent());
    EXPECT_TRUE(pixels) << name;
    return pixels ? std::move(*pixels) : Bitmap{};
}

// The largest difference between two bitmaps of the same size, over all channels.
inline int maxDifference(const Bitmap& a, const Bitmap& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    int worst = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int i = 0; i < 4 * std::min(a.width(), b.width()); ++i)
            worst = std::max(worst, std::abs(int(a.row(y)[i]) - int(b.row(y)[i])));
    return worst;
}

} // namespace duet::test
