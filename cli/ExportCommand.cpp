#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ExportJob.h"
#include "cli/JobCommands.h"
#include "cli/PictureFiles.h"
#include "photo/EditorCanvas.h"
#include "photo/ViewSizePhoto.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageResize.h"

namespace duet::cli {

namespace {

// The picture at the size the editor's canvas shows it on the device's screen, at the
// device's scale, when it is larger: what a screen capture of it would hold.
ImagePtr screenSized(const ImagePtr& picture, const DeviceProfile& device) {
    EditorCanvas canvas(device.rootViewSize, picture, nullptr);
    const Size pixels = Canvas::pixelSizeFor(canvas.BackimgView->boundsSize(), device.scale);
    if (!hasPixels(picture) ||
        (pixels.width >= picture->size().width && pixels.height >= picture->size().height))
        return picture;
    return resizedImage(*picture, int(pixels.width), int(pixels.height));
}

} // namespace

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
    if (args.has("scale")) picture = screenSized(picture, device);
    ImagePtr composite = picture->withScale(device.scale, picture->orientation());
    job.run(composite, device.scale, output);
    return 0;
}

} // namespace duet::cli
