#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace duet {

// The largest picture file that is read, in bytes: the setting "MaxPictureFileMegabytes"
// (a whole number of megabytes, 512 when unset or not a positive number), read once. A
// picture within the pixel limit is far smaller; a larger file is a mistake or an attack
// and would otherwise be held in memory whole.
std::uint64_t pictureFileByteLimit();

// Reads a picture file whole, refusing (domain "File", EFBIG) one larger than `maxBytes`,
// and anything but a regular file, before a byte of it is read.
Result<std::vector<uint8_t>> readPictureFile(const std::filesystem::path& path,
                                             std::uint64_t maxBytes = pictureFileByteLimit());

// Reads a picture file's header first and checks its pixel size against `maxPixels`, and
// only then reads the rest: a file whose header asks for too many pixels is refused
// (domain "ImageCodec", kImageCodecTooLarge) without its data being read. Formats whose
// header is not read this way (TIFF) are read whole and checked by their decoder.
Result<std::vector<uint8_t>>
readCheckedPictureFile(const std::filesystem::path& path, std::uint64_t maxPixels,
                       std::uint64_t maxBytes = pictureFileByteLimit());

} // namespace duet
