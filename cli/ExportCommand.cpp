#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ExportJob.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"

namespace duet::cli {

// A picture saved the way the option sheets save the editor's capture: its pixels are the
// capture at the device's scale, so a size factor of 1 keeps its pixel size.
int runExport(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("export"));
    args.expectPositionals(1, "PICTURE");
    std::filesystem::path output = args.required("output");
    ExportJob job = ExportJob::fromArguments(args, output, 1.0);
    DeviceProfile device = deviceOption(args);
    DeviceProfile::setCurrent(device);
    ImagePtr picture = loadPicture(args.positionals()[0]);
    ImagePtr composite = picture->withScale(device.scale, picture->orientation());
    job.run(composite, device.scale, output);
    return 0;
}

} // namespace duet::cli
