#pragma once

// The C interface of the photo-metadata module (libduet-photo-metadata.so), which holds
// exiv2. exiv2 is a C++ library with a dozen libraries of its own behind it; kept in a module
// that is opened on the first save, like the codec libraries, it costs the launch nothing,
// and its C++ types stay out of the rest of the program.

#include <stddef.h>
#include <stdint.h>

extern "C" {

// The Exif fields of `exif` (a TIFF structure) worth keeping in a result, as a new Exif
// block (a little-endian TIFF structure): capture date and time, camera make and model, lens,
// with the orientation upright and the GPS position only when `keepLocation` is set. A JPEG
// takes it as its APP1 segment; the TIFF writer stores its directories as it writes the file.
// On success 0 with the block in `out` (freed with duet_metadata_free); else non-zero with the
// reason in `error`.
int duet_metadata_block(const uint8_t* exif, size_t exifSize, int keepLocation, uint8_t** out,
                        size_t* outSize, char* error, size_t errorSize);

// The capture date and time of `exif` as Exif writes it ("YYYY:MM:DD HH:MM:SS") into
// `out`; 0 when there is one, else non-zero.
int duet_metadata_capture_date(const uint8_t* exif, size_t exifSize, char* out, size_t outSize);

void duet_metadata_free(uint8_t* bytes);
}
