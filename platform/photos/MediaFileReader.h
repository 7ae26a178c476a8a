#pragma once

#include "platform/base/Error.h"
#include "platform/photos/LibraryAsset.h"

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

// What a library file is: its media type by extension, and the facts the index keeps,
// read from the file. Errors use the domain "PhotoLibrary".
class MediaFileReader {
public:
    // jpg, jpeg, png, tif, tiff (images) and mp4, mov, m4v (videos), in any letter case;
    // nothing for any other file.
    static std::optional<LibraryMediaType> mediaTypeForPath(const std::filesystem::path& path);
    // The extension the library gives its own copy: the source's, lower-case, when it is
    // on the list above; nothing otherwise.
    static std::optional<std::string> libraryExtension(const std::filesystem::path& path);

    // Reads media type, creation date, upright pixel size, duration, modification time and
    // size. The local identifier is left empty. A scan reads only headers; with
    // `verifyContent` a picture is decoded whole and a movie's first frame is made, so
    // that a file added to the library is known to be usable.
    static Result<LibraryAsset> read(const std::filesystem::path& path, bool verifyContent = false);

    // The file's modification time (nanoseconds) and size, without opening it.
    struct FileStamp {
        int64_t modificationTime = 0;
        int64_t size = 0;
    };
    static std::optional<FileStamp> stamp(const std::filesystem::path& path);
};

} // namespace duet
