/*
 * Gives a media type its word; anything but Video is "image".
 */
#include "platform/photos/LibraryAsset.h"

namespace duet {

std::string_view mediaTypeName(LibraryMediaType type) {
    return type == LibraryMediaType::Video ? "video" : "image";
}

} // namespace duet
