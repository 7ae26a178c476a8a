#include "export/PNGDownload.h"

#include "export/PNGFunctionClass.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/graphics/PngChunks.h"

namespace duet {

std::optional<std::filesystem::path> writePNG(const Image& image, const std::string& name,
                                              const Image::ExifBlock& exif) {
    auto pixels = image.uprightBitmap();
    if (!pixels || pixels->isEmpty()) return std::nullopt;
    auto png = encodePNG(*pixels);
    if (png)
        if (auto date = captureDate(exif))
            *png = withPngChunks(std::move(*png), {textChunk("Creation Time", *date)});
    std::filesystem::path target = Files::documents() / (name + ".png");
    Status written = png ? writeFileAtomically(target, *png) : Status(png.error());
    if (!written) {
        console().line("Error saving image: " + written.error().description);
        return std::nullopt;
    }
    return target;
}

namespace {

// The working picture redrawn at the chosen size; nullptr for an empty picture.
ImagePtr resized(const ImagePtr& working, double newWidth, double newheight, double displayScale) {
    Size own = working->size();
    if (!(own.width > 0 && own.height > 0)) return nullptr;
    double s = own.height < own.width ? newheight / own.height : newWidth / own.width;
    Size points{own.width * s, own.height * s};
    if (!(points.width > 0 && points.height > 0)) return nullptr;
    return Canvas::drawnOver(*working, points, displayScale, Color::clear());
}

} // namespace

std::optional<SaveModelDetails> pngDownload(const ImagePtr& working, double newWidth,
                                            double newheight, bool trasparentBool,
                                            double displayScale) {
    if (!working) return std::nullopt;
    ImagePtr R = resized(working, newWidth, newheight, displayScale);
    if (!R) return std::nullopt;
    const auto& writer = PNGFunctionClass::shared();
    ImagePtr P = trasparentBool ? writer.transparentPNGImage(R, displayScale)
                                : writer.imageOnCanvas(R, Color::white(), R->size(), displayScale);
    if (!P) return std::nullopt;
    auto file = writePNG(*P, "default", working->exif());
    if (!file) return std::nullopt;
    return SaveModelDetails{working, file, SavingtypeMethod::PNG};
}

} // namespace duet
