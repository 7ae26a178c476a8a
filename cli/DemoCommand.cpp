#include "app/StockPhotoList.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ExportJob.h"
#include "cli/PhotoJob.h"
#include "cli/PictureFiles.h"
#include "cli/VideoJob.h"
#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/photos/PhotoLibrary.h"
#include "video/ThumbnailFromVideo.h"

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

// The first composite saved through every sheet of the save road.
struct DemoExport {
    const char* file;
    ExportJob job;
};

const DemoExport kExports[] = {
    {"saved.jpg", {.format = SavingtypeMethod::JPG, .quality = 0.9}},
    {"saved.png", {.format = SavingtypeMethod::PNG}},
    {"saved-notes.pdf", {.format = SavingtypeMethod::PDFStandard, .notes = true}},
    {"saved-print-cmyk.pdf",
     {.format = SavingtypeMethod::PDFPrint, .notes = true, .cropMarks = true, .cmyk = true}},
    {"saved.svg", {.format = SavingtypeMethod::SVG}},
    {"saved.tiff", {.format = SavingtypeMethod::TIFF}},
    {"saved.mp4", {.format = SavingtypeMethod::MP4Video}},
};

void saveInEveryFormat(const ImagePtr& composite, double scale, const std::filesystem::path& dir) {
    for (const auto& save : kExports) {
        save.job.run(composite, scale, dir / save.file);
        console().line("Saved " + (dir / save.file).string());
    }
}

// The first two clips of the sample library that share a shape, newest first, as the home
// screen offers them (a clip of another shape would go to the crop screen first).
std::vector<std::filesystem::path> sampleClipPair() {
    auto folder = Bundle::main().pathForResource("SampleLibrary", "");
    if (!folder) throw Failure("the sample library is missing from the resources");
    PhotoLibraryConfiguration configuration = PhotoLibraryConfiguration::standard();
    configuration.extraFolders = {*folder};
    auto library = PhotoLibrary::open(configuration);
    if (!library) throw Failure(library.error().description);
    (*library)->requestAuthorization([](AuthorizationStatus) {});
    (*library)->drain();
    if (auto scanned = (*library)->rescan(); !scanned) throw Failure(scanned.error().description);
    auto clips = (*library)->fetchAssets(LibraryMediaType::Video);
    for (size_t i = 0; i < clips.count(); ++i)
        for (size_t j = i + 1; j < clips.count(); ++j)
            if (int64_t(clips[i].pixelWidth) * clips[j].pixelHeight ==
                int64_t(clips[j].pixelWidth) * clips[i].pixelHeight)
                return {clips[i].filePath, clips[j].filePath};
    throw Failure("the sample library has no two clips of one shape");
}

// The video road: the pair blended and merged as the video editor writes them, the blend
// converted by the MP4 sheet, and its frame at 1/30 s saved as the JPEG sheet saves a video.
void videoDemo(const std::filesystem::path& dir) {
    auto clips = sampleClipPair();
    std::string a = clips[0].string(), b = clips[1].string();
    runVideoBlend({a, b, "-o", (dir / "video-blend.mp4").string()});
    console().line("Saved " + (dir / "video-blend.mp4").string());
    runVideoMerge({a, b, "-o", (dir / "video-merge.mp4").string()});
    console().line("Saved " + (dir / "video-merge.mp4").string());
    ImagePtr frame = thumbnailFromVideo(dir / "video-blend.mp4", MediaTime(1, 30));
    if (!frame) throw Failure("the blended movie has no frame at 1/30 s");
    ExportJob jpeg{.format = SavingtypeMethod::JPG, .quality = 0.9};
    jpeg.run(frame, DeviceProfile::current().scale, dir / "video-blend-frame.jpg");
    console().line("Saved " + (dir / "video-blend-frame.jpg").string());
}

} // namespace

// The headless demo of `make run`: composites of the first two stock photos, the first saved
// in every format, and the sample library's clips blended and merged; each path printed.
int runDemo(const std::vector<std::string>& words) {
    Arguments args(words, {"output", "device"});
    args.expectPositionals(0, "");
    std::filesystem::path dir =
        // Not documents(): that is this run's scratch folder, gone when the run ends.
        args.value("output").value_or((Files::home() / "Documents" / "demo").string());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw Failure("cannot create " + dir.string() + ": " + ec.message());

    auto photos = StockPhotoList::load();
    if (photos.size() < 2) throw Failure("the stock photo list has fewer than two photos");
    PhotoJob job;
    job.device = deviceOption(args);
    DeviceProfile::setCurrent(job.device);
    job.background = photos[0].image;
    job.foreground = photos[1].image;
    ImagePtr first;
    for (const auto& shot : kShots) {
        job.backgroundRow = shot.backgroundRow, job.foregroundRow = shot.foregroundRow;
        job.backgroundAlpha = shot.backgroundAlpha, job.foregroundAlpha = shot.foregroundAlpha;
        job.zoom = shot.zoom, job.move = shot.move;
        auto result = job.render();
        if (!result) throw Failure("the demo produced no picture: " + result.error().description);
        savePicture(**result, dir / shot.file, kDefaultQuality);
        console().line("Saved " + (dir / shot.file).string());
        if (!first) first = *result;
    }
    saveInEveryFormat(first, first->scale(), dir);
    videoDemo(dir);
    return 0;
}

} // namespace duet::cli
