#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"
#include "resources/generator/ColorMath.h"

#include <filesystem>
#include <memory>
#include <string>

namespace duet::resgen {

// One line of text in one font, drawn with FreeType's anti-aliased glyphs. Used for the
// few words the generated pictures carry (the house ads' app names); the app itself draws
// text with the desktop's fonts.
class TextRenderer {
public:
    // The bold sans of fonts-dejavu-core.
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static Result<std::shared_ptr<TextRenderer>> open(const std::filesystem::path& fontFile);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The advance of the text at a size in pixels (the em height).
    int measure(const std::string& text, int pixelSize) const;
    // Draws the text over an opaque picture with its baseline starting at (x, baseline).
    void draw(Bitmap& onto, const std::string& text, int pixelSize, int x, int baseline,
              Rgb color) const;

private:
    struct Face;
    explicit TextRenderer(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face_;
};

} // namespace duet::resgen
