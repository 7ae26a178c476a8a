#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace duet {

// The photo's metadata that a result keeps: capture date and time, camera make and model and
// lens, from the Exif block of the photo it was made from (Image::exif), through exiv2 in a
// module opened on first use (metadata/PhotoMetadataModule.h).

// Whether results keep the photo's GPS position: the setting "KeepLocation", off unless set.
bool keepsLocation();

// Those fields as a new Exif block (a little-endian TIFF structure), the orientation upright
// and the GPS position only with keepLocation; encodeTIFF stores it as the file is written.
// Empty without an Exif block, and when the fields cannot be read (damaged Exif, no module)
// too, then with one console line.
std::vector<uint8_t> keptExifBlock(const Image::ExifBlock& exif, bool keepLocation);

// The JPEG file with that block as its Exif segment. Without one, or for a file that is no
// JPEG, the file is returned as it is.
std::vector<uint8_t> withPhotoMetadata(std::vector<uint8_t> file, const Image::ExifBlock& exif,
                                       bool keepLocation);

// The capture date and time as Exif writes it, "YYYY:MM:DD HH:MM:SS"; nothing without one.
std::optional<std::string> captureDate(const Image::ExifBlock& exif);

} // namespace duet
