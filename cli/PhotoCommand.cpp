#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ExportJob.h"
#include "cli/JobCommands.h"
#include "cli/PhotoJob.h"
#include "cli/PictureFiles.h"
#include "photo/Adjust.h"
#include "photo/BlendFilter.h"
#include "photo/Filter.h"
#include "photo/ToolSliders.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

namespace duet::cli {

namespace {

// An empty result means no row was asked for, which differs from row 0, a real choice. With a
// count of 5, rows 0 to 4 are accepted.
std::optional<int> rowOption(const Arguments& args, const std::string& name, int count) {
    if (!args.has(name)) return std::nullopt;
    return args.integer(name, 0, 0, count - 1);
}

// A slider value the editor's slider could deliver for that row, or a UsageError.
double sliderValue(const Arguments& args, const std::string& name, const SliderSetting& range) {
    return args.number(name, range.value, range.minimum, range.maximum);
}

// The layer is an option prefix: "bg" reads --bg-filter and --bg-value. The row comes first
// because the slider's range depends on it. Without a value, choice.value stays empty and PhotoJob
// does not move the slider after selecting the row.
std::optional<PhotoJob::FilterChoice> filterOption(const Arguments& args, const std::string& layer,
                                                   int target) {
    auto row = rowOption(args, layer + "-filter", Filter::count);
    if (!row) {
        if (args.has(layer + "-value"))
            throw UsageError("--" + layer + "-value needs --" + layer + "-filter");
        return std::nullopt;
    }
    PhotoJob::FilterChoice choice{*row, std::nullopt};
    if (args.has(layer + "-value"))
        choice.value = sliderValue(args, layer + "-value", filterSliderSetting(*row, target));
    return choice;
}

int targetOption(const Arguments& args) {
    std::string on = args.value("on").value_or("foreground");
    if (on == "background") return backgroundTarget;
    if (on == "foreground") return foregroundTarget;
    if (on == "both") return bothTargets;
    throw UsageError("--on must be background, foreground or both: " + on);
}

// Unlike a filter, an adjustment must come with a value. The target is settled before the value
// because it helps decide the slider's range.
std::optional<PhotoJob::AdjustChoice> adjustOption(const Arguments& args) {
    auto row = rowOption(args, "adjust", Adjust::count);
    if (!row) {
        if (args.has("value") || args.has("on")) throw UsageError("--value and --on need --adjust");
        return std::nullopt;
    }
    if (!args.has("value")) throw UsageError("--adjust needs --value");
    int target = targetOption(args);
    return PhotoJob::AdjustChoice{
        *row, sliderValue(args, "value", adjustSliderSetting(*row, target)), target};
}

// The file's bytes when it is a JPEG, for the banded road; nothing otherwise (or unreadable),
// leaving the error to the whole-picture road.
std::optional<std::vector<uint8_t>> jpegBytes(const std::filesystem::path& path) {
    auto bytes = readFile(path);
    if (!bytes || sniffImageType(*bytes) != ImageFileType::JPEG) return std::nullopt;
    return std::move(*bytes);
}

// Two JPEGs saved as a JPEG at full size go from the decoders to the encoder in bands where
// their looks allow it. True when the file is stored.
bool savedInBands(const PhotoJob& job, const Arguments& args, const ExportJob& save,
                  const std::filesystem::path& out) {
    if (!save.storesEncodedJpeg() || job.screenScale) return false;
    auto background = jpegBytes(args.positionals()[0]);
    auto foreground = background ? jpegBytes(args.positionals()[1]) : std::nullopt;
    if (!foreground) return false;
    auto jpeg = job.renderJpegInBands(*background, *foreground, save.quality);
    if (!jpeg) return false;
    save.storeEncodedJpeg(*jpeg, out);
    return true;
}

} // namespace

int runPhoto(const std::vector<std::string>& words) {
    Arguments args(words, jobCommand("photo"));
    args.expectPositionals(2, "BACKGROUND and FOREGROUND photos");
    PhotoJob job;
    job.device = deviceOption(args);
    job.backgroundRow = rowOption(args, "bg-row", BlendFilter::count);
    job.foregroundRow = rowOption(args, "fg-row", BlendFilter::count);
    job.backgroundAlpha = args.number("bg-alpha", 1.0, 0.0, 1.0);
    job.foregroundAlpha = args.number("fg-alpha", 1.0, 0.0, 1.0);
    job.backgroundFilter = filterOption(args, "bg", backgroundTarget);
    job.foregroundFilter = filterOption(args, "fg", foregroundTarget);
    job.adjustment = adjustOption(args);
    job.zoom = args.number("zoom", 1.0, 0.01, 100.0);
    job.screenScale = args.has("scale");
    if (auto move = args.value("move")) {
        auto [dx, dy] = parsePair(*move, "--move");
        job.move = {dx, dy};
    }
    std::filesystem::path out = args.required("output");
    ExportJob save = ExportJob::fromArguments(args, out, kDefaultQuality);

    DeviceProfile::setCurrent(job.device);
    if (savedInBands(job, args, save, out)) return 0;
    job.background = loadPicture(args.positionals()[0]);
    job.foreground = loadPicture(args.positionals()[1]);
    auto result = job.render();
    if (!result) throw Failure(result.error().description);
    save.run(*result, (*result)->scale(), out);
    return 0;
}

} // namespace duet::cli
