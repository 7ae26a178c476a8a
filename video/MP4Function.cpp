/*
 * Converts a movie in a fixed order: open the source, make the session, create the folder, clear a
 * leftover partial file, export into it and rename the result onto the output. Failures to open,
 * to make the session or to clear the leftover reach the completion on the caller's thread before
 * convertToMP4 returns; later results come from the export's handler. The partial file has one
 * fixed name, so conversions must run one at a time.
 */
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
    // A source that cannot be opened and a preset that cannot be used end in the same error
    // result, so one test covers both.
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
    // The movie is made under a name of its own and renamed over the output only once it is
    // complete, so a conversion that fails leaves the previous movie as it was.
    std::filesystem::path partial = output;
    // With the folder in place, Convert.mp4 gives Convert.partial.mp4 beside it. Staying in one
    // folder keeps the later rename within one file system.
    partial.replace_filename(output.stem().string() + ".partial.mp4");
    if (std::filesystem::exists(partial, ec) && !std::filesystem::remove(partial, ec)) {
        completion(exportError(kVideoExportCannotDelete,
                               "Unable to delete file: " + ec.message() + " : deleteFile(_:)."));
        return;
    }
    (*session)->setOutputFileType(MovieFileType::MPEG4);
    (*session)->setOutputPath(partial);
    // The handler holds the session weakly: a session that stored a handler owning it would keep
    // itself alive for good.
    std::weak_ptr<ExportSession> weak = *session;
    (*session)->exportAsynchronously([weak, partial, output, completion] {
        auto finished = weak.lock();
        if (!finished) return;
        std::error_code ec;
        switch (finished->status()) {
        case ExportStatus::Completed:
            std::filesystem::rename(partial, output, ec);
            if (ec) {
                // The message is copied first because the remove below reuses ec and overwrites
                // the reason for the failed rename.
                const std::string why = ec.message();
                std::filesystem::remove(partial, ec);
                completion(
                    exportError(kVideoExportUnknown, "Could not put the movie in place: " + why));
                break;
            }
            completion(output);
            break;
        case ExportStatus::Failed:
            std::filesystem::remove(partial, ec);
            // The session's own error is preferred; the general one fills in only when the session
            // gives none.
            completion(finished->error().value_or(
                exportError(kVideoExportUnknown, "Unknown export error")));
            break;
        case ExportStatus::Cancelled:
            std::filesystem::remove(partial, ec);
            completion(exportError(kVideoExportCancelled, "Export cancelled"));
            break;
        default:
            break;
        }
    });
}

} // namespace duet
