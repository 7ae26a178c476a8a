#include "resources/generator/SampleLibrary.h"

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/YuvFrame.h"
#include "platform/photos/ExifBlock.h"
#include "resources/generator/AlpineLakeScene.h"
#include "resources/generator/AuroraValleyScene.h"
#include "resources/generator/DesertDunesScene.h"
#include "resources/generator/LavenderFieldScene.h"
#include "resources/generator/MovieDating.h"
#include "resources/generator/OceanSunsetScene.h"
#include "resources/generator/TropicalBeachScene.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <numbers>

namespace duet::resgen {
namespace {

constexpr double kPhotoQuality = 0.9;
// 2 seconds at 15 frames per second: a slow pan needs no more, and the build stays quick.
constexpr int kClipFrames = 30;
const MediaTime kFrameDuration(1, 15);

// Seconds since 1970 for a UTC date and time.
double utc(int year, unsigned month, unsigned day, int hour, int minute) {
    using namespace std::chrono;
    auto when = sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute);
    return double(duration_cast<seconds>(when.time_since_epoch()).count());
}

void setFileTime(const std::filesystem::path& path, double secondsSince1970) {
    using namespace std::chrono;
    auto system = system_clock::time_point(
        duration_cast<system_clock::duration>(duration<double>(secondsSince1970)));
    std::error_code ignored; // the date is a nicety; the clip is fine without it
    std::filesystem::last_write_time(path, file_clock::from_sys(system), ignored);
}

// A photo as a camera stores it: JPEG with DateTimeOriginal, and with `stored` other than
// Up the pixels kept on their side and the orientation tag standing them up.
SampleLibrary::File photo(std::string name, std::shared_ptr<SceneRenderer> scene, double date,
                          ImageOrientation stored = ImageOrientation::Up) {
    return {name + ".jpg", [scene, date, stored](const std::filesystem::path& path) -> Status {
                Bitmap upright = scene->render();
                // Stored pixels that the orientation tag turns back upright.
                Bitmap pixels = stored == ImageOrientation::Right
                                    ? applyOrientation(upright, ImageOrientation::Left)
                                    : std::move(upright);
                auto jpeg = encodeJPEG(pixels, kPhotoQuality);
                if (!jpeg) return jpeg.error();
                auto dated = ExifBlock::insertIntoJpeg(*jpeg, ExifFields{date, stored});
                if (!dated) return dated.error();
                return writeFileAtomically(path, *dated);
            }};
}

// The region of a picture a frame shows.
Bitmap crop(const Bitmap& source, int x, int y, int width, int height) {
    Bitmap out(width, height);
    for (int row = 0; row < height; ++row)
        std::memcpy(out.row(row), source.row(y + row) + 4 * size_t(x), 4 * size_t(width));
    return out;
}

// A slow pan across a scene rendered a little larger than the frame: along x for a
// landscape clip, along y for a portrait one. A portrait clip is stored on its side, as a
// phone held upright records it.
struct ClipRecipe {
    std::shared_ptr<SceneRenderer> scene;
    int width, height; // as shown
    bool storedOnSide = false;
    double date = 0;
};

Status writeClip(const std::filesystem::path& path, const ClipRecipe& recipe) {
    Bitmap wide = recipe.scene->render();
    MovieSettings settings;
    settings.width = recipe.storedOnSide ? recipe.height : recipe.width;
    settings.height = recipe.storedOnSide ? recipe.width : recipe.height;
    settings.x264Preset = "ultrafast";
    settings.crf = 23;
    settings.hasAudio = false;
    settings.frameDuration = kFrameDuration;
    if (recipe.storedOnSide)
        settings.preferredTransform = AffineTransform::rotation(std::numbers::pi / 2)
                                          .concat(AffineTransform::translation(settings.height, 0));
    std::filesystem::path undated = path.parent_path() / ("." + path.filename().string());
    auto writer = MovieWriter::create(undated, settings);
    if (!writer) return writer.error();
    int travelX = wide.width() - recipe.width, travelY = wide.height() - recipe.height;
    for (int k = 0; k < kClipFrames; ++k) {
        double t = double(k) / (kClipFrames - 1);
        Bitmap shown = crop(wide, int(t * travelX), int(t * travelY), recipe.width, recipe.height);
        auto frame = yuvFromBitmap(
            recipe.storedOnSide ? applyOrientation(shown, ImageOrientation::Left) : shown);
        if (!frame) return frame.error();
        if (auto written = (*writer)->writeVideo(*frame, k); !written) return written;
    }
    if (auto finished = (*writer)->finish(); !finished) return finished;
    writer->reset();
    // Dated in the container, as a camera's clip is, and in the file's time as well.
    Status dated = copyWithCreationTime(undated, path, recipe.date);
    std::error_code ignored;
    std::filesystem::remove(undated, ignored);
    if (!dated) return dated;
    setFileTime(path, recipe.date);
    return success();
}

SampleLibrary::File clip(std::string name, ClipRecipe recipe) {
    return {name + ".mp4",
            [recipe](const std::filesystem::path& path) { return writeClip(path, recipe); }};
}

} // namespace

std::vector<SampleLibrary::File> SampleLibrary::files() {
    std::vector<File> list;
    list.push_back(clip("harbour-evening", {std::make_shared<OceanSunsetScene>(880, 360), 640, 360,
                                            false, utc(2024, 6, 2, 20, 41)}));
    list.push_back(clip("beach-walk", {std::make_shared<TropicalBeachScene>(360, 840), 360, 640,
                                       true, utc(2024, 5, 19, 11, 5)}));
    list.push_back(clip("dune-drive", {std::make_shared<DesertDunesScene>(880, 360), 640, 360,
                                       false, utc(2024, 3, 30, 16, 12)}));
    // Newest first in the library: the dates run backwards down this list.
    list.push_back(photo("lake-morning", std::make_shared<AlpineLakeScene>(960, 720),
                         utc(2024, 6, 14, 7, 32)));
    list.push_back(photo("palm-shore", std::make_shared<TropicalBeachScene>(720, 960),
                         utc(2024, 5, 20, 15, 48)));
    list.push_back(photo("dunes-panorama", std::make_shared<DesertDunesScene>(1200, 400),
                         utc(2024, 4, 2, 18, 3)));
    list.push_back(photo("northern-lights", std::make_shared<AuroraValleyScene>(800, 800),
                         utc(2024, 2, 11, 22, 57)));
    list.push_back(photo("sunset-bay", std::make_shared<OceanSunsetScene>(960, 640),
                         utc(2023, 12, 30, 16, 20)));
    // Stored on its side with an orientation tag, as a phone held upright saves it.
    list.push_back(photo("lavender-path", std::make_shared<LavenderFieldScene>(640, 960),
                         utc(2023, 10, 8, 9, 14), ImageOrientation::Right));
    list.push_back(photo("lavender-rows", std::make_shared<LavenderFieldScene>(1200, 514),
                         utc(2023, 7, 1, 19, 26)));
    list.push_back(
        photo("high-valley", std::make_shared<AlpineLakeScene>(720, 720), utc(2023, 5, 5, 12, 0)));
    return list;
}

} // namespace duet::resgen
