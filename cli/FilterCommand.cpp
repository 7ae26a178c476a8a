#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PictureFiles.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/ImageFilter.h"

namespace duet::cli {

namespace {

// "x" is a number and "x,y[,...]" a vector.
FilterValue parseParameterValue(const std::string& text, const std::string& key) {
    if (text.find(',') == std::string::npos) return parseNumber(text, "--param " + key);
    FilterVector v;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        v.push_back(parseNumber(text.substr(start, comma - start), "--param " + key));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return v;
}

// The --param KEY=VALUE words, which may repeat, taken out of the command's words.
std::vector<std::pair<std::string, FilterValue>> takeParameters(std::vector<std::string>& words) {
    std::vector<std::pair<std::string, FilterValue>> params;
    std::vector<std::string> rest;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "--param") {
            rest.push_back(words[i]);
            continue;
        }
        if (i + 1 >= words.size()) throw UsageError("option --param needs KEY=VALUE");
        const std::string& kv = words[++i];
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0)
            throw UsageError("--param must be written KEY=VALUE: " + kv);
        std::string key = kv.substr(0, eq);
        params.emplace_back(key, parseParameterValue(kv.substr(eq + 1), key));
    }
    words = std::move(rest);
    return params;
}

} // namespace

int runFilter(const std::vector<std::string>& words) {
    std::vector<std::string> rest = words;
    auto params = takeParameters(rest);
    Arguments args(rest, {"name", "output", "quality"});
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
