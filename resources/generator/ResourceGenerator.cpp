#include "resources/generator/ResourceGenerator.h"

#include "platform/adkit/HouseAdCatalog.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "resources/generator/AlpineLakeScene.h"
#include "resources/generator/AudioTrackGenerator.h"
#include "resources/generator/AuroraValleyScene.h"
#include "resources/generator/DesertDunesScene.h"
#include "resources/generator/EditorIcons.h"
#include "resources/generator/HotAirBalloonScene.h"
#include "resources/generator/HouseAdRenderer.h"
#include "resources/generator/IconRenderer.h"
#include "resources/generator/LavenderFieldScene.h"
#include "resources/generator/LookGrade.h"
#include "resources/generator/LookTablePicture.h"
#include "resources/generator/MistyForestScene.h"
#include "resources/generator/OceanSunsetScene.h"
#include "resources/generator/PhotoList.h"
#include "resources/generator/RatioIconRenderer.h"
#include "resources/generator/SampleLibrary.h"
#include "resources/generator/SaveRoadIcons.h"
#include "resources/generator/SplashShapeRenderer.h"
#include "resources/generator/TropicalBeachScene.h"
#include "resources/generator/VideoEditorIcons.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace duet::resgen {
namespace {

constexpr double kPhotoQuality = 0.9;

// One file to produce: its name and how to write it to a path.
struct Job {
    std::string fileName;
    std::function<Status(const std::filesystem::path&)> write;
};

// The file is named after the scene unless a resource name is given.
Job pictureJob(std::shared_ptr<SceneRenderer> scene, const std::string& resourceName = {}) {
    std::string name = (resourceName.empty() ? scene->name() : resourceName) + ".jpg";
    // std::function needs a copyable callable, which is why the scene is held by shared_ptr; the
    // capture keeps it alive for as long as the job exists.
    return {name, [scene](const std::filesystem::path& path) {
                return writeImageFile(scene->render(), path, ImageFileType::JPEG, kPhotoQuality);
            }};
}

Job iconJob(std::string name, Bitmap (IconRenderer::*draw)() const, int size = 96) {
    return {name + ".png", [draw, size](const std::filesystem::path& path) {
                return writeImageFile((IconRenderer(size).*draw)(), path, ImageFileType::PNG);
            }};
}

Job houseAdJob(HouseAdFormat format, std::size_t appIndex) {
    return {HouseAdCatalog::resourceName(format, appIndex) + ".png",
            [format, appIndex](const std::filesystem::path& path) -> Status {
                // Each job makes its own renderer, so two threads do not share one, and a failure
                // to make it becomes the job's error.
                auto renderer = HouseAdRenderer::make();
                if (!renderer) return renderer.error();
                Bitmap picture = format == HouseAdFormat::Banner ? renderer->banner(appIndex)
                                                                 : renderer->interstitial(appIndex);
                return writeImageFile(picture, path, ImageFileType::PNG);
            }};
}

Job lookTableJob(const LookGrade& look) {
    // look is captured by reference and has to outlive the job, so callers must pass an element of
    // a lasting list, not a temporary.
    return {look.fileName(), [&look](const std::filesystem::path& path) -> Status {
                auto bytes = encodeLookTable(lookTablePicture(look));
                if (!bytes) return bytes.error();
                return writeFileAtomically(path, *bytes);
            }};
}

// The crop ratio icons (plain and "_press") and the splash shapes (border and mask).
void appendToolPictureJobs(std::vector<Job>& list) {
    // icons() returns a static list, so the reference to icon captured below stays valid after
    // this function returns; pressed changes with each pass and is copied.
    for (const RatioIconRenderer::Icon& icon : RatioIconRenderer::icons())
        for (bool pressed : {false, true})
            list.push_back({icon.name + (pressed ? "_press" : "") + ".png",
                            [&icon, pressed](const std::filesystem::path& path) {
                                return writeImageFile(RatioIconRenderer().render(icon, pressed),
                                                      path, ImageFileType::PNG);
                            }});
    for (int n = 1; n <= SplashShapeRenderer::count; ++n)
        for (bool mask : {false, true})
            list.push_back({SplashShapeRenderer::fileName(n, mask),
                            [n, mask](const std::filesystem::path& path) {
                                SplashShapeRenderer shape(n);
                                return writeImageFile(mask ? shape.mask() : shape.border(), path,
                                                      ImageFileType::PNG);
                            }});
}

// The slowest pictures come first so that the threads finish together.
std::vector<Job> jobs() {
    std::vector<Job> list;
    std::vector<std::string> photoNames;
    for (auto& scene : ResourceGenerator::stockScenes()) {
        photoNames.push_back(scene->name());
        list.push_back(pictureJob(std::move(scene)));
    }
    for (auto& file : SampleLibrary::files())
        list.push_back(
            {std::string(SampleLibrary::kFolder) + "/" + file.fileName, std::move(file.write)});
    list.push_back(pictureJob(std::make_shared<HotAirBalloonScene>()));
    // The looks' sample photos: portrait-shaped scenes full of colour, rendered small.
    list.push_back(pictureJob(std::make_shared<TropicalBeachScene>(600, 800), "fmodel1"));
    list.push_back(pictureJob(std::make_shared<LavenderFieldScene>(600, 800), "fmodel2"));
    list.push_back(pictureJob(std::make_shared<AuroraValleyScene>(600, 800), "fmodel3"));
    for (const LookGrade& look : LookGrade::all())
        list.push_back(lookTableJob(look));
    list.push_back(iconJob("ic_add", &IconRenderer::add));
    list.push_back(iconJob("ic_photobackground", &IconRenderer::photoBackground));
    list.push_back(iconJob("ic_photoforeground", &IconRenderer::photoForeground));
    list.push_back(iconJob("AppIcon", &IconRenderer::appIcon, 256));
    // The launcher's icon at the sizes desktops look for; installed into the icon theme,
    // not among the resources.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        list.push_back(
            iconJob("launcher/duet-" + std::to_string(size), &IconRenderer::appIcon, size));
    appendToolPictureJobs(list);
    for (const VideoEditorIcons::Icon& icon : VideoEditorIcons::all())
        list.push_back({icon.name + ".png", [&icon](const std::filesystem::path& path) {
                            return writeImageFile(icon.draw(96), path, ImageFileType::PNG);
                        }});
    for (auto& icon : SaveRoadIcons::files())
        list.push_back({icon.fileName, std::move(icon.write)});
    for (const std::string& name : EditorIcons::names())
        list.push_back({name + ".png", [name](const std::filesystem::path& path) {
                            return writeImageFile(EditorIcons::render(name), path,
                                                  ImageFileType::PNG);
                        }});
    for (std::size_t app = 0; app < HouseAdCatalog::apps().size(); ++app) {
        list.push_back(houseAdJob(HouseAdFormat::Banner, app));
        list.push_back(houseAdJob(HouseAdFormat::Interstitial, app));
    }
    for (auto& track : AudioTrackGenerator::tracks())
        list.push_back({track.fileName, std::move(track.write)});
    list.push_back({SplashShapeRenderer::namesFileName, [](const std::filesystem::path& path) {
                        return writeFileAtomically(path, SplashShapeRenderer::namesText());
                    }});
    list.push_back({"Photo.plist", [photoNames](const std::filesystem::path& path) {
                        return writeFileAtomically(path, PhotoList(photoNames).xml());
                    }});
    return list;
}

Status runJob(const Job& job, const std::filesystem::path& directory) {
    std::filesystem::path path = directory / job.fileName;
    std::error_code ec;
    // An existing folder is not an error here, so jobs that share a subfolder can each ask for it.
    // ec keeps a failure from throwing; the status of the write decides the result.
    std::filesystem::create_directories(path.parent_path(), ec);
    Status status = job.write(path);
    if (status) return status;
    Error error = status.error();
    error.description = job.fileName + ": " + error.description;
    return error;
}

} // namespace

ResourceGenerator::ResourceGenerator(std::filesystem::path outputDirectory)
    : directory_(std::move(outputDirectory)) {}

std::vector<std::unique_ptr<SceneRenderer>> ResourceGenerator::stockScenes() {
    // Alternating warm and cool, wide and tall, so the picker never shows two alike in a row.
    std::vector<std::unique_ptr<SceneRenderer>> scenes;
    scenes.push_back(std::make_unique<AlpineLakeScene>());
    scenes.push_back(std::make_unique<TropicalBeachScene>());
    scenes.push_back(std::make_unique<DesertDunesScene>());
    scenes.push_back(std::make_unique<AuroraValleyScene>());
    scenes.push_back(std::make_unique<OceanSunsetScene>());
    scenes.push_back(std::make_unique<MistyForestScene>());
    scenes.push_back(std::make_unique<LavenderFieldScene>());
    return scenes;
}

std::vector<std::string> ResourceGenerator::fileNames() {
    std::vector<std::string> names;
    for (const Job& job : jobs())
        names.push_back(job.fileName);
    return names;
}

Status ResourceGenerator::generate(unsigned threads) const {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec || !std::filesystem::is_directory(directory_))
        return Error{"ResourceGenerator", kResourceGeneratorNoFolder,
                     "cannot create the folder " + directory_.string() +
                         (ec ? ": " + ec.message() : std::string())};

    std::vector<Job> list = jobs();
    // hardware_concurrency may return 0, so the clamp ensures at least one thread, while 16 cores
    // give 4. A count passed by the caller is not held to that cap, only to the number of jobs.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    threads = std::min<unsigned>(threads, unsigned(list.size()));

    // One slot per job: threads write to different elements, so no lock is needed, and the order
    // of the slots does not depend on which thread finishes first.
    std::vector<std::optional<Error>> failures(list.size());
    std::atomic<size_t> next = 0;
    auto work = [&] {
        // next++ hands out each index once. A thread stops at its first index past the end, not at
        // a failure, so the remaining jobs still run.
        for (size_t i = next++; i < list.size(); i = next++) {
            Status status = runJob(list[i], directory_);
            if (!status) failures[i] = status.error();
        }
    };
    std::vector<std::jthread> workers;
    // Starts at 1 because the calling thread works through the list too.
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    // Destroying the jthreads joins them. This must come before failures is read, as a worker may
    // still be writing to it.
    workers.clear();

    // If several jobs failed, the one earliest in the list is reported; files already written stay
    // in place.
    for (auto& failure : failures)
        if (failure) return *failure;
    return success();
}

} // namespace duet::resgen
