#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/FilterParameterWords.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/ImageFilter.h"

namespace duet::cli {

int runFilter(const std::vector<std::string>& words) {
    std::vector<std::string> rest = words;
    auto params = takeFilterParameters(rest);
    Arguments args(rest, jobCommand("filter"));
    args.expectPositionals(1, "IMAGE");
    std::string name = args.required("name");
    std::string out = args.required("output");
    double quality = qualityOption(args);

    auto filter = ImageFilter::named(name);
    if (!filter) throw UsageError("unknown filter " + name);
    for (auto& [key, value] : params) {
        if (key == kCIInputImageKey) throw UsageError("the input image is IMAGE, not a --param");
        if (Status s = filter->setValue(key, std::move(value)); !s.ok())
            throw UsageError(s.error().description);
    }
    ImagePtr input = loadPicture(args.positionals()[0]);
    (void)filter->setValue(kCIInputImageKey, input);
    auto output = filter->outputImage();
    if (!output) throw Failure(name + " produced no picture with these parameters");
    // An output without bounds is shown over the picture it came from.
    Rect extent = output->extent();
    if (isInfinite(extent)) extent = Rect(Point{}, input->size());
    Rect whole = extent.integral();
    if (Status s = checkPixelLimit(whole.width(), whole.height(), name + "'s output"); !s)
        throw Failure(s.error().description);
    auto pixels = renderOutput(*output, extent);
    if (!pixels) throw Failure(name + " could not be rendered");
    savePicture(*pixels, out, quality);
    return 0;
}

} // namespace duet::cli
