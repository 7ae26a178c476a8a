#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "resources/generator/ColorMath.h"
#include "resources/generator/TextRenderer.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace duet::resgen {

// The house ads' creatives: for each of the maker's other apps (HouseAdCatalog::apps()) a
// banner and a full-screen portrait picture in the app's colours, with its icon, name,
// tagline, a "GET" button and the "Ad" mark that tells a person what they are looking at.
// Sizes are the catalog's, at three pixels per point; pictures are opaque.
class HouseAdRenderer {
public:
    // Opens the two DejaVu fonts.
    static Result<HouseAdRenderer> make();

    Bitmap banner(std::size_t appIndex) const;
    Bitmap interstitial(std::size_t appIndex) const;

private:
    struct Palette {
        Rgb from, to;
    };
    HouseAdRenderer(std::shared_ptr<TextRenderer> bold, std::shared_ptr<TextRenderer> regular);

    static Palette palette(std::size_t appIndex);
    // Opaque, running from one colour to the other across or down.
    static Bitmap background(int width, int height, Palette colours, bool vertical);
    // The app's icon glyph: coverage at a point in design units (0..96).
    static float glyph(std::size_t appIndex, float x, float y);
    // Paints a shape given by a signed distance in pixels, inside a bounding box.
    static void fill(Bitmap& onto, int left, int top, int right, int bottom,
                     const std::function<float(float x, float y)>& distance, Rgb color);
    // A white rounded plate with the app's glyph on it, `size` pixels square.
    static void icon(Bitmap& onto, std::size_t appIndex, int left, int top, int size);
    // Text shrunk, when needed, to fit `maxWidth`; centred on centreX when asked.
    void text(Bitmap& onto, const TextRenderer& font, const std::string& words, int size, int x,
              int baseline, int maxWidth, bool centred, Rgb color) const;
    void pill(Bitmap& onto, const std::string& label, int centreX, int centreY, int halfWidth,
              int halfHeight, int textSize, Rgb textColor) const;
    void adMark(Bitmap& onto, int size) const;

    std::shared_ptr<TextRenderer> bold_;
    std::shared_ptr<TextRenderer> regular_;
};

} // namespace duet::resgen
