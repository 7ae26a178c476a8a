#include "video/MP4Function.h"

#include "platform/base/Files.h"
#include "platform/media/ExportSession.h"

namespace duet {
namespace {

Error exportError(VideoExportErrorCode code, std::string description) {
    return Error{"VideoExportError", code, std::move(description)};
}

} // namespace

MP4Function& MP4Function::shared() {
    static MP4Function converter;
    return converter;
}

std::filesystem::path MP4Function::outputFolder() {
    return Files::documents() / "Convert";
}

void MP4Function::convertToMP4(const std::filesystem::path& source, ExportPreset preset,
                               Completion completion) const {
    auto asset = Asset::open(source);
    auto session = asset ? ExportSession::make(*asset, preset) : asset.error();
    if (!session) {
        completion(exportError(kVideoExportCannotCreateSession, "Cannot create export session"));
        return;
    }
    std::filesystem::path folder = outputFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Without the folder the export is aimed at the folder itself and fails there.
    std::filesystem::path output = ec ? folder : folder / (folder.filename().string() + ".mp4");
    if (std::filesystem::exists(output) && std::filesystem::is_regular_file(output) &&
        !std::filesystem::remove(output, ec)) {
        completion(exportError(kVideoExportCannotDelete,
                               "Unable to delete file: " + ec.message() + " : deleteFile(_:)."));
        return;
    }
    (*session)->setOutputFileType(MovieFileType::MPEG4);
    (*session)->setOutputPath(output);
    std::weak_ptr<ExportSession> weak = *session;
    (*session)->exportAsynchronously([weak, output, completion] {
        auto finished = weak.lock();
        if (!finished) return;
        switch (finished->status()) {
        case ExportStatus::Completed:
            completion(output);
            break;
        case ExportStatus::Failed:
            completion(finished->error().value_or(
                exportError(kVideoExportUnknown, "Unknown export error")));
            break;
        case ExportStatus::Cancelled:
            completion(exportError(kVideoExportCancelled, "Export cancelled"));
            break;
        default:
            break;
        }
    });
}

} // namespace duet
