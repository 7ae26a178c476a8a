#pragma once

#include "platform/base/Error.h"
#include "platform/imaging/ImageFilter.h"
#include "platform/media/ExportSession.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duet {

using LUTSuccess = std::function<void(const std::filesystem::path& output)>;
using LUTFailure = std::function<void(const std::optional<std::string>& message)>;

// Exports a clip with a look (or a built-in filter) applied to every frame into
// Documents/EffectVideo/EffectVideo.m4v, replacing the previous export. Make one per export.
class LUTFilters {
public:
    // The lookup-table filter last built, and the filter the frames go through.
    std::shared_ptr<ImageFilter> lutFilter;
    std::shared_ptr<ImageFilter> filter;

    // filterType "LUT": filterName is one of lutNames(); anything else: filterName is a
    // built-in filter at its defaults. Returns at once; exactly one callback follows, on the
    // export's thread, or on the caller's when the export cannot start (a missing look, an
    // unknown filter, a clip that cannot be read, an output that cannot be cleared).
    void applyFilterToVideo(const std::string& filterName, const std::filesystem::path& clip,
                            const std::string& filterType, LUTSuccess success, LUTFailure failure);

    // Removes the file when there is one. A failure writes "Unable to delete file: ..." to
    // the console and is returned.
    static Status deleteFile(const std::filesystem::path& path);

    static std::filesystem::path outputFolder(); // Documents/EffectVideo
    static std::filesystem::path outputPath();   // Documents/EffectVideo/EffectVideo.m4v

    // The running export's progress (0 to 1); 0 before it starts.
    double progress() const;
    // Stops the running export, which then reports through the failure callback.
    void cancel();

private:
    // The reason the export cannot start, if any; sets `filter` otherwise.
    std::optional<std::string> prepareFilter(const std::string& filterName,
                                             const std::string& filterType);

    std::weak_ptr<ExportSession> session_;
};

} // namespace duet
