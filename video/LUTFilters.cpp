#include "video/LUTFilters.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "video/FrameFilterStep.h"
#include "video/LUTsHelper.h"

#include <system_error>

namespace duet {

std::filesystem::path LUTFilters::outputFolder() {
    return Files::documents() / "EffectVideo";
}

std::filesystem::path LUTFilters::outputPath() {
    std::filesystem::path folder = outputFolder();
    return folder / (folder.filename().string() + ".m4v");
}

// A missing file counts as success, so a first export needs no special case. The error_code
// overloads report trouble through ec instead of throwing.
Status LUTFilters::deleteFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return success();
    if (std::filesystem::remove(path, ec) && !ec) return success();
    std::string reason = ec ? ec.message() : "the file is still there";
    std::string message = "Unable to delete file: " + reason + " : deleteFile(_:).";
    console().line(message);
    return lookError(kLookCannotWrite, message);
}

std::optional<std::string> LUTFilters::prepareFilter(const std::string& filterName,
                                                     const std::string& filterType) {
    if (filterType == "LUT") {
        // Both members share one filter object here. The built-in branch below leaves lutFilter as
        // it was.
        lutFilter = LUTsHelper::colorCubeFilter(filterName, LUTsHelper::kCubeDimension,
                                                LUTsHelper::lutColorSpace());
        filter = lutFilter;
        if (!filter) return "no look picture named " + filterName;
        return std::nullopt;
    }
    filter = ImageFilter::named(filterName);
    if (!filter) return "no filter named " + filterName;
    return std::nullopt;
}

void LUTFilters::applyFilterToVideo(const std::string& filterName,
                                    const std::filesystem::path& clip,
                                    const std::string& filterType, LUTSuccess success,
                                    LUTFailure failure) {
    // Without a filter the export would quietly be a copy of the clip; refusing tells the
    // caller the look never applied.
    if (auto refusal = prepareFilter(filterName, filterType)) return failure(refusal);
    auto asset = Asset::open(clip);
    if (!asset) return failure(asset.error().description);

    std::error_code ec;
    std::filesystem::create_directories(outputFolder(), ec);
    if (ec || !std::filesystem::is_directory(outputFolder()))
        return failure(ec ? ec.message() : "cannot create the folder " + outputFolder().string());
    const std::filesystem::path output = outputPath();
    if (Status removed = deleteFile(output); !removed) return failure(removed.error().description);

    auto session = ExportSession::make(*asset, ExportPreset::HighestQuality);
    if (!session) return failure(session.error().description);
    (*session)->setOutputPath(output);
    (*session)->setOutputFileType(MovieFileType::QuickTime);
    (*session)->setVideoComposition(filteringComposition(*asset, filter));
    session_ = *session;
    std::weak_ptr<ExportSession> weak = *session;
    // The filter stays alive through the handler the composition holds.
    (*session)->exportAsynchronously(
        [weak, output, success = std::move(success), failure = std::move(failure)] {
            auto finished = weak.lock();
            if (finished && finished->status() == ExportStatus::Completed) return success(output);
            std::optional<Error> error = finished ? finished->error() : std::nullopt;
            failure(error ? std::optional<std::string>(error->description) : std::nullopt);
        });
}

double LUTFilters::progress() const {
    auto session = session_.lock();
    return session ? session->progress() : 0;
}

void LUTFilters::cancel() {
    if (auto session = session_.lock()) session->cancel();
}

} // namespace duet
