#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/FilterParameterWords.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/imaging/BandedFilter.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/ImageFilter.h"

namespace duet::cli {

namespace {

// A JPEG into a JPEG goes from the decoder to the encoder in bands (BandedFilter) when the
// filter and the picture allow it; false when they do not, and the whole picture is
// filtered instead. A damaged file takes the whole road too, which says what is wrong with
// it, or shows what decodes, in the same words as for any other picture.
bool filterInBands(const ImageFilter& filter, const std::filesystem::path& in,
                   const std::filesystem::path& out, double quality) {
    if (!filter.rowReach() || imageTypeForPath(out) != ImageFileType::JPEG) return false;
    auto bytes = readFile(in);
    if (!bytes || sniffImageType(*bytes) != ImageFileType::JPEG) return false;
    auto jpeg = BandedFilter::filterJpeg(*bytes, filter, quality);
    if (!jpeg) return false;
    if (Status written = writeFileAtomically(out, *jpeg); !written)
        throw Failure(written.error().description);
    return true;
}

} // namespace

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
    if (filterInBands(*filter, args.positionals()[0], out, quality)) return 0;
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
