#pragma once

#include "export/SavingtypeMethod.h"
#include "platform/base/Error.h"

#include <filesystem>

namespace duet {

// A written result checked before the share screen stores it in the photo library: the
// file must exist, be a regular file, and start as its format says (PNG, TIFF or an MPEG-4
// movie). The library must never gain a broken or mislabelled asset. Errors use the
// domain "ResultFile" and name the file.
class ResultFile {
public:
    enum Code : int { kMissing = 1, kUnreadable = 2, kWrongFormat = 3 };

    static Status check(const std::filesystem::path& file, SavingtypeMethod format);
};

} // namespace duet
