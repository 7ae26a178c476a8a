#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "platform/base/Files.h"
#include "platform/graphics/BandedComposite.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"

#include <future>

namespace duet::cli {

namespace {

// Two JPEGs into a JPEG go from the decoders to the encoder in bands (BandedComposite), when
// the pictures allow it; false when they do not, and the whole pictures are drawn instead.
bool compositeInBands(const std::filesystem::path& base, const std::filesystem::path& top,
                      BlendMode mode, double alpha, const std::filesystem::path& out,
                      double quality) {
    if (imageTypeForPath(out) != ImageFileType::JPEG) return false;
    auto baseBytes = readFile(base);
    auto topBytes = readFile(top);
    if (!baseBytes || !topBytes) return false; // the whole road says why
    if (sniffImageType(*baseBytes) != ImageFileType::JPEG ||
        sniffImageType(*topBytes) != ImageFileType::JPEG)
        return false;
    auto jpeg = BandedComposite::compositeJpegs(*baseBytes, *topBytes, mode, alpha, quality);
    if (!jpeg && jpeg.error().code == kImageCodecUnknownFormat) return false;
    if (!jpeg)
        throw Failure("cannot composite " + base.string() + " and " + top.string() + ": " +
                      jpeg.error().description);
    if (Status written = writeFileAtomically(out, *jpeg); !written)
        throw Failure(written.error().description);
    return true;
}

} // namespace

// Draws BASE, then TOP stretched over the same rectangle in the given mode and opacity, one
// pixel per point.
int runComposite(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("composite"));
    args.expectPositionals(2, "BASE and TOP pictures");
    auto mode = blendModeFromName(args.required("mode"));
    if (!mode) throw UsageError("unknown blend mode " + *args.value("mode"));
    double alpha = args.number("alpha", 1.0, 0.0, 1.0);
    std::string out = args.required("output");
    double quality = qualityOption(args);
    if (compositeInBands(args.positionals()[0], args.positionals()[1], *mode, alpha, out, quality))
        return 0;

    // The two decodes are independent and each runs on one core. The base's pixels become
    // the canvas itself rather than being drawn into a fresh one.
    auto top = std::async(std::launch::async, [&] { return loadPicture(args.positionals()[1]); });
    Canvas canvas(loadPixels(args.positionals()[0]), 1.0);
    ImagePtr over = top.get();

    Rect rect(0, 0, canvas.size().width, canvas.size().height);
    canvas.drawImage(*over, rect, *mode, alpha);
    savePicture(canvas.bitmap(), out, quality);
    return 0;
}

} // namespace duet::cli
