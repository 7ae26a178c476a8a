#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PhotoJob.h"
#include "cli/PictureFiles.h"
#include "photo/BlendFilter.h"

namespace duet::cli {

namespace {

std::optional<int> rowOption(const Arguments& args, const std::string& name) {
    if (!args.has(name)) return std::nullopt;
    return args.integer(name, 0, 0, BlendFilter::count - 1);
}

} // namespace

int runPhoto(const std::vector<std::string>& words) {
    Arguments args(words, {"device", "bg-row", "bg-alpha", "fg-row", "fg-alpha", "zoom", "move",
                           "output", "quality"});
    args.expectPositionals(2, "BACKGROUND and FOREGROUND photos");
    PhotoJob job;
    if (auto name = args.value("device")) {
        auto device = DeviceProfile::named(*name);
        if (!device) throw UsageError("unknown device " + *name + " (phone or tablet)");
        job.device = *device;
    }
    job.backgroundRow = rowOption(args, "bg-row");
    job.foregroundRow = rowOption(args, "fg-row");
    job.backgroundAlpha = args.number("bg-alpha", 1.0, 0.0, 1.0);
    job.foregroundAlpha = args.number("fg-alpha", 1.0, 0.0, 1.0);
    job.zoom = args.number("zoom", 1.0, 0.01, 100.0);
    if (auto move = args.value("move")) {
        auto [dx, dy] = parsePair(*move, "--move");
        job.move = {dx, dy};
    }
    std::string out = args.required("output");
    double quality = qualityOption(args);

    DeviceProfile::setCurrent(job.device);
    job.background = loadPicture(args.positionals()[0]);
    job.foreground = loadPicture(args.positionals()[1]);
    ImagePtr result = job.render();
    if (!result) throw Failure("the photos produced no picture");
    savePicture(*result, out, quality);
    return 0;
}

} // namespace duet::cli
