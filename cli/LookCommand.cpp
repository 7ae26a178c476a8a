#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/LookNames.h"
#include "cli/PictureFiles.h"
#include "platform/imaging/FilterKeys.h"
#include "video/LUTsHelper.h"

namespace duet::cli {

// A look on a photo, the colour cube the video looks use applied to a picture.
int runLook(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("look"));
    args.expectPositionals(1, "IMAGE");
    std::string look = lookPictureName(args.required("look"));
    std::string out = args.required("output");
    double quality = qualityOption(args);

    auto filter =
        LUTsHelper::colorCubeFilter(look, LUTsHelper::kCubeDimension, LUTsHelper::lutColorSpace());
    if (!filter) throw Failure("the look picture " + look + " is missing");
    ImagePtr input = loadPicture(args.positionals()[0]);
    if (!filter->setValue(kCIInputImageKey, input)) throw Failure("the picture has no pixels");
    auto output = filter->outputImage();
    auto pixels = output ? renderOutput(*output, output->extent()) : std::nullopt;
    if (!pixels) throw Failure(look + " could not be rendered");
    savePicture(*pixels, out, quality);
    return 0;
}

} // namespace duet::cli
