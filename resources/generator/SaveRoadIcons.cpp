#include "resources/generator/SaveRoadIcons.h"

#include "platform/graphics/ImageCodec.h"
#include "resources/generator/Sdf.h"
#include "resources/generator/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace duet::resgen {
namespace {

constexpr int kSize = 120;
const Rgb kBlue = Rgb::hex(0x0062cc);
const Rgb kGrey = Rgb::hex(0x8e8e93);
const Rgb kInk = Rgb::hex(0x1c1c1e);

// A picture of kSize pixels square from a coverage function in design units of 120.
Bitmap paint(const std::function<std::pair<Rgb, float>(float, float)>& ink) {
    Bitmap out(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        uint8_t* p = out.row(y);
        for (int x = 0; x < kSize; ++x, p += 4) {
            auto [color, alpha] = ink(float(x) + 0.5f, float(y) + 0.5f);
            const float a = saturate(alpha);
            // The bitmap is premultiplied, so each channel is scaled by alpha: white at coverage
            // 0.5 is stored as 128, 128, 128, 128.
            p[0] = uint8_t(std::lround(saturate(color.r) * a * 255.0f));
            p[1] = uint8_t(std::lround(saturate(color.g) * a * 255.0f));
            p[2] = uint8_t(std::lround(saturate(color.b) * a * 255.0f));
            p[3] = uint8_t(std::lround(a * 255.0f));
        }
    }
    return out;
}

// A tick from lower left up to the right, as a stroke's distance.
float tick(float x, float y, float scale, float cx, float cy) {
    // With y growing downwards, scale 1 around (60, 60) runs from (38, 62) down to (54, 78) and up
    // to (84, 44). The result is the distance to this centre line; it has no width until the
    // caller passes it through sdf::stroke.
    const float ax = cx - 22 * scale, ay = cy + 2 * scale;
    const float bx = cx - 6 * scale, by = cy + 18 * scale;
    const float ex = cx + 24 * scale, ey = cy - 16 * scale;
    return std::min(sdf::segment(x, y, ax, ay, bx, by), sdf::segment(x, y, bx, by, ex, ey));
}

// An empty subLabel means one line of lettering; colour is 0xRRGGBB.
struct Format {
    std::string name;
    std::string label;
    std::string subLabel;
    uint32_t colour;
};

// A document with a folded corner in the format's colour, lettered in white.
Status writeDocument(const Format& format, const std::filesystem::path& path) {
    const Rgb colour = Rgb::hex(format.colour);
    const Rgb fold = mix(colour, kWhite, 0.45f);
    constexpr float left = 24, right = 96, top = 10, foldSize = 22;
    Bitmap icon = paint([&](float x, float y) -> std::pair<Rgb, float> {
        const float body = sdf::roundedBox(x, y, 60, 60, 36, 50, 8);
        // The corner cut off along the diagonal, and the fold lying in it.
        const float cut = ((x - (right - foldSize)) - (y - top)) / std::sqrt(2.0f);
        // Taking the larger distance intersects the page with the half-plane below the diagonal
        // from (74, 10) to (96, 32). At (90, 15) cut is about 7.8, so that corner pixel is outside
        // although body alone would cover it.
        const float shape = std::max(body, cut);
        const float flap = sdf::triangle(x, y, right - foldSize, top, right - foldSize,
                                         top + foldSize, right, top + foldSize);
        if (sdf::coverage(flap) > 0) return {fold, sdf::coverage(flap)};
        return {colour, sdf::coverage(shape)};
    });
    auto font = TextRenderer::open(TextRenderer::kBoldFont);
    if (!font) return font.error();
    // Lettering as large as fits across the page, with the sub-label beneath it.
    int pixels = 34;
    // The limit is 72 - 12 = 60 pixels, which leaves 6 free on each side. The search stops at size
    // 12 even when the label is still wider.
    while (pixels > 12 && (*font)->measure(format.label, pixels) > int(right - left) - 12)
        --pixels;
    // A sub-label lifts the main line by 6 pixels to make room for the 16-pixel line at baseline
    // 92.
    const int baseline = format.subLabel.empty() ? 74 : 68;
    (*font)->draw(icon, format.label, pixels, 60 - (*font)->measure(format.label, pixels) / 2,
                  baseline, kWhite);
    if (!format.subLabel.empty())
        (*font)->draw(icon, format.subLabel, 16, 60 - (*font)->measure(format.subLabel, 16) / 2, 92,
                      kWhite);
    return writeImageFile(icon, path, ImageFileType::PNG);
}

Bitmap checkBox(bool on) {
    return paint([on](float x, float y) -> std::pair<Rgb, float> {
        const float box = sdf::roundedBox(x, y, 60, 60, 44, 44, 14);
        // The stroke is centred on the box's edge, so it reaches 4 pixels further out, from 12 to
        // 108, and still fits the picture.
        if (!on) return {kGrey, sdf::coverage(sdf::stroke(box, 8))};
        const float mark = sdf::stroke(tick(x, y, 1.0f, 60, 60), 12);
        // The tick only changes the colour, while alpha stays the box's own, so the mark cannot
        // show outside the box.
        if (sdf::coverage(mark) > 0 && sdf::coverage(box) > 0)
            return {mix(kBlue, kWhite, sdf::coverage(mark)), sdf::coverage(box)};
        return {kBlue, sdf::coverage(box)};
    });
}

Bitmap checkMark() {
    return paint([](float x, float y) -> std::pair<Rgb, float> {
        return {kBlue, sdf::coverage(sdf::stroke(tick(x, y, 1.5f, 60, 60), 12))};
    });
}

// A chevron pointing left (direction -1) or right (+1).
Bitmap chevron(int direction, Rgb colour) {
    return paint([direction, colour](float x, float y) -> std::pair<Rgb, float> {
        // Direction -1 puts the tip at x = 44 and the arm ends at 76; +1 swaps them.
        const float tipX = 60 + 16 * float(direction), armX = 60 - 16 * float(direction);
        const float d = std::min(sdf::segment(x, y, armX, 28, tipX, 60),
                                 sdf::segment(x, y, tipX, 60, armX, 92));
        return {colour, sdf::coverage(sdf::stroke(d, 11))};
    });
}

// The entry owns its drawing function, which runs anew for each write.
SaveRoadIcons::File bitmapFile(std::string name, std::function<Bitmap()> draw) {
    return {name + ".png", [draw = std::move(draw)](const std::filesystem::path& path) {
                return writeImageFile(draw(), path, ImageFileType::PNG);
            }};
}

} // namespace

std::vector<SaveRoadIcons::File> SaveRoadIcons::files() {
    // The TIFF row shows "ic_gif"; it is lettered TIFF so the row reads as what it saves.
    const std::vector<Format> formats = {
        {"ic_jpg", "JPG", "", 0x34a853},  {"ic_png", "PNG", "", 0x0062cc},
        {"ic_pdf", "PDF", "", 0xe53935},  {"ic_pdfprint", "PDF", "PRINT", 0xb71c1c},
        {"ic_svg", "SVG", "", 0xff9500},  {"ic_mp4", "MP4", "", 0x8e44ad},
        {"ic_gif", "TIFF", "", 0x00897b},
    };
    std::vector<File> list;
    for (const Format& format : formats)
        list.push_back({format.name + ".png", [format](const std::filesystem::path& path) {
                            return writeDocument(format, path);
                        }});
    list.push_back(bitmapFile("ic_checkbox", [] { return checkBox(false); }));
    list.push_back(bitmapFile("ic_checkbox1", [] { return checkBox(true); }));
    list.push_back(bitmapFile("ic_done", checkMark));
    list.push_back(bitmapFile("ic_back", [] { return chevron(-1, kInk); }));
    list.push_back(bitmapFile("ic_next", [] { return chevron(1, kGrey); }));
    return list;
}

} // namespace duet::resgen
