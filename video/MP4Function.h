#pragma once

#include "platform/base/Error.h"
#include "platform/media/ExportPreset.h"

#include <filesystem>
#include <functional>

namespace duet {

// Errors of the converter, in the domain "VideoExportError".
enum VideoExportErrorCode : int {
    kVideoExportCannotCreateSession = -1, // "Cannot create export session"
    kVideoExportUnknown = -2,             // "Unknown export error"
    kVideoExportCancelled = -3,           // "Export cancelled"
    kVideoExportCannotDelete = -4,        // a leftover unfinished movie could not be removed
};

// Re-encodes a movie at a quality preset into Documents/Convert/Convert.mp4, replacing the
// previous one only once the new one is complete (a failed conversion leaves it as it was).
// Stateless; one shared instance.
class MP4Function {
public:
    using Completion = std::function<void(Result<std::filesystem::path>)>;

    static MP4Function& shared();

    // The completion runs on the export's thread. A failed export passes its own error on;
    // the converter's own failures use the codes above.
    void convertToMP4(const std::filesystem::path& source, ExportPreset preset,
                      Completion completion) const;

    static std::filesystem::path outputFolder();
};

} // namespace duet
