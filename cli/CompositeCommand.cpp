#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Canvas.h"

#include <future>

namespace duet::cli {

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
