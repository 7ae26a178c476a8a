#pragma once

// The C interface of the photo-metadata module (libduet-photo-metadata.so), which holds
// exiv2. exiv2 is a C++ library with a dozen libraries of its own behind it; kept in a module
// that is opened on the first save, like the codec libraries, it costs the launch nothing,
// and its C++ types stay out of the rest of the program.

#include <stddef.h>
#include <stdint.h>

extern "C" {

// Receives the rewritten file: `bytes` stay valid only during the call. Returns 0 when it
// took them, non-zero when it could not (out of memory).
typedef int (*duet_metadata_sink)(const uint8_t* bytes, size_t size, void* context);

// Writes into the JPEG or TIFF `file` the Exif fields of `exif` (a TIFF structure) worth
// keeping in a result: capture date and time, camera make and model, lens, with the
// orientation upright and the GPS position only when `keepLocation` is set. The result goes
// to `sink` straight from exiv2's own buffer, with no copy made here; by then `file` is no
// longer read, so the sink may overwrite it. On success 0; else non-zero with the reason in
// `error`.
int duet_metadata_write(const uint8_t* exif, size_t exifSize, const uint8_t* file, size_t fileSize,
                        int keepLocation, duet_metadata_sink sink, void* context, char* error,
                        size_t errorSize);

// The same fields as a new Exif block (a TIFF structure) for a JPEG's APP1 segment, which
// the caller adds itself without another copy of the file.
int duet_metadata_block(const uint8_t* exif, size_t exifSize, int keepLocation, uint8_t** out,
                        size_t* outSize, char* error, size_t errorSize);

// The capture date and time of `exif` as Exif writes it ("YYYY:MM:DD HH:MM:SS") into
// `out`; 0 when there is one, else non-zero.
int duet_metadata_capture_date(const uint8_t* exif, size_t exifSize, char* out, size_t outSize);

void duet_metadata_free(uint8_t* bytes);
}
