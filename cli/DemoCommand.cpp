#include "app/StockPhotoList.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PhotoJob.h"
#include "cli/PictureFiles.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"

#include <filesystem>

namespace duet::cli {

namespace {

struct DemoShot {
    const char* file;
    std::optional<int> backgroundRow, foregroundRow;
    double backgroundAlpha, foregroundAlpha, zoom;
    Point move;
};

// A few looks that show what the editor does with the first two stock photos.
const DemoShot kShots[] = {
    {"photo-stacked.png", std::nullopt, std::nullopt, 1.0, 0.5, 1.0, {}},
    {"photo-screen.jpg", std::nullopt, 2, 1.0, 0.8, 1.0, {}},
    {"photo-softlight-zoomed.jpg", 8, 8, 1.0, 0.7, 1.6, {30, -20}},
    {"photo-color-tint.jpg", 12, 3, 0.9, 0.6, 1.0, {}},
};

} // namespace

// The headless demo of `make run`: composites of the first two stock photos, saved in a
// folder, each path printed.
int runDemo(const std::vector<std::string>& words) {
    Arguments args(words, {"output", "device"});
    args.expectPositionals(0, "");
    std::filesystem::path dir =
        args.value("output").value_or((Files::documents() / "demo").string());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Failure("cannot create " + dir.string() + ": " + ec.message());

    auto photos = StockPhotoList::load();
    if (photos.size() < 2) throw Failure("the stock photo list has fewer than two photos");
    PhotoJob job;
    if (auto name = args.value("device")) {
        auto device = DeviceProfile::named(*name);
        if (!device) throw UsageError("unknown device " + *name + " (phone or tablet)");
        job.device = *device;
    }
    DeviceProfile::setCurrent(job.device);
    job.background = photos[0].image;
    job.foreground = photos[1].image;
    for (const auto& shot : kShots) {
        job.backgroundRow = shot.backgroundRow, job.foregroundRow = shot.foregroundRow;
        job.backgroundAlpha = shot.backgroundAlpha, job.foregroundAlpha = shot.foregroundAlpha;
        job.zoom = shot.zoom, job.move = shot.move;
        ImagePtr result = job.render();
        if (!result) throw Failure("the demo produced no picture");
        savePicture(*result, dir / shot.file, 0.92);
        console().line("Saved " + (dir / shot.file).string());
    }
    return 0;
}

} // namespace duet::cli
