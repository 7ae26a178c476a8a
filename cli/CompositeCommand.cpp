#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PictureFiles.h"
#include "platform/graphics/BlendMode.h"
#include "platform/graphics/Canvas.h"

#include <future>

namespace duet::cli {

// Draws BASE, then TOP stretched over the same rectangle in the given mode and opacity, one
// pixel per point.
int runComposite(const std::vector<std::string>& words) {
    Arguments args(words, {"mode", "alpha", "output", "quality"});
    args.expectPositionals(2, "BASE and TOP pictures");
    auto mode = blendModeFromName(args.required("mode"));
    if (!mode) throw UsageError("unknown blend mode " + *args.value("mode"));
    double alpha = args.number("alpha", 1.0, 0.0, 1.0);
    std::string out = args.required("output");
    double quality = qualityOption(args);

    // The two decodes are independent and each runs on one core.
    auto top = std::async(std::launch::async, [&] { return loadPicture(args.positionals()[1]); });
    ImagePtr base = loadPicture(args.positionals()[0]);
    ImagePtr over = top.get();

    Size size = base->size();
    Canvas canvas(size, 1.0);
    Rect rect(0, 0, size.width, size.height);
    canvas.drawImage(*base, rect);
    canvas.drawImage(*over, rect, *mode, alpha);
    savePicture(*canvas.makeImage(), out, quality);
    return 0;
}

} // namespace duet::cli
