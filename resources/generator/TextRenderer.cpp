/*
 * Lays out one line of text from left to right through FreeType and blends its glyphs into a
 * bitmap. Measuring and drawing share the same walk over the characters, so a measured width
 * matches the advance that drawing uses. The walk keeps the lock from setting the size to the last
 * glyph, because both the size and the loaded glyph live in the shared face and the next load
 * overwrites them.
 */
#include "resources/generator/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <mutex>

namespace duet::resgen {

struct TextRenderer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A face is not safe to use from two threads at once; the generator draws in parallel.
    std::mutex mutex;

    // The face goes first because closing the library would free it too. Either can still be null
    // when open() fails halfway.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Calls `glyph` for each character rendered at the pen position; returns the advance.
    int walk(const std::string& text, int pixelSize,
             const std::function<void(const FT_GlyphSlot&, int penX)>& glyph) {
        std::lock_guard lock(mutex);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        int pen = 0;
        for (unsigned char c : text) {
            // A character that fails to load is skipped and adds nothing to the advance.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            if (glyph) glyph(face->glyph, pen);
            // FreeType counts advances in 64ths of a pixel, so 640 becomes 10 pixels.
            pen += int(face->glyph->advance.x >> 6);
        }
        return pen;
    }
};

Result<std::shared_ptr<TextRenderer>> TextRenderer::open(const std::filesystem::path& fontFile) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0)
        return Error{"TextRenderer", 1, "FreeType could not start"};
    if (FT_New_Face(face->library, fontFile.c_str(), 0, &face->face) != 0)
        return Error{"TextRenderer", 2,
                     "Cannot read the font " + fontFile.string() +
                         " (fonts-dejavu-core installs it)"};
    return std::shared_ptr<TextRenderer>(new TextRenderer(std::move(face)));
}

TextRenderer::TextRenderer(std::unique_ptr<Face> face) : face_(std::move(face)) {}
TextRenderer::~TextRenderer() = default;

int TextRenderer::measure(const std::string& text, int pixelSize) const {
    return face_->walk(text, pixelSize, {});
}

void TextRenderer::draw(Bitmap& onto, const std::string& text, int pixelSize, int x, int baseline,
                        Rgb color) const {
    face_->walk(text, pixelSize, [&](const FT_GlyphSlot& glyph, int pen) {
        const FT_Bitmap& mask = glyph->bitmap;
        // bitmap_top counts upwards from the baseline while rows count downwards: baseline 100 and
        // bitmap_top 30 start the glyph at row 70.
        int left = x + pen + glyph->bitmap_left, top = baseline - glyph->bitmap_top;
        for (int row = 0; row < int(mask.rows); ++row) {
            int y = top + row;
            if (y < 0 || y >= onto.height()) continue;
            for (int column = 0; column < int(mask.width); ++column) {
                int px = left + column;
                if (px < 0 || px >= onto.width()) continue;
                float a = float(mask.buffer[row * mask.pitch + column]) / 255.0f;
                paintOver(onto.row(y) + 4 * px, color, a);
            }
        }
    });
}

} // namespace duet::resgen
