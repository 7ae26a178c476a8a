#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "photo/BlendFilter.h"
#include "platform/graphics/ImageCodec.h"

namespace duet::cli {

// The editor's blend of a picture over itself with one catalogue row.
int runBlendImage(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("blend-image"));
    args.expectPositionals(1, "IMAGE");
    int row = args.integer("row", -1, 0, BlendFilter::count - 1);
    if (row < 0) throw UsageError("missing --row N");
    double alpha = args.number("alpha", 1.0, 0.0, 1.0);
    double scale = args.number("scale", 1.0, 0.01, 16.0);
    std::string out = args.required("output");
    double quality = qualityOption(args);

    ImagePtr image = loadPicture(args.positionals()[0]);
    Size canvas = image->size();
    if (Status s = checkPixelLimit(canvas.width * scale, canvas.height * scale, "the blend canvas");
        !s)
        throw Failure(s.error().description);
    ImagePtr blended = BlendFilter().blendImage(image, image, row, alpha, scale);
    if (!blended) throw Failure("the blend produced no picture");
    savePicture(*blended, out, quality);
    return 0;
}

} // namespace duet::cli
