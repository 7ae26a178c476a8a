// The libexif functions the program calls, each forwarding to the library opened on first use
// (see EntryPoint.h): Exif blocks are read and written when a picture is saved or imported,
// never before the first frame.

#include "platform/base/EntryPoint.h"

#include <libexif/exif-data.h>

namespace {
DUET_SHARED_LIBRARY(exif, "libexif.so.12")
} // namespace

extern "C" {

DUET_ENTRY_POINT(exif, exif_data_new, (void), ())
DUET_ENTRY_POINT(exif, exif_data_new_from_data, (const unsigned char* data, unsigned int size),
                 (data, size))
DUET_ENTRY_POINT(exif, exif_data_save_data,
                 (ExifData * data, unsigned char** bytes, unsigned int* size), (data, bytes, size))
DUET_ENTRY_POINT(exif, exif_data_unref, (ExifData * data), (data))
DUET_ENTRY_POINT(exif, exif_data_get_byte_order, (ExifData * data), (data))
DUET_ENTRY_POINT(exif, exif_data_set_byte_order, (ExifData * data, ExifByteOrder order),
                 (data, order))
DUET_ENTRY_POINT(exif, exif_data_unset_option, (ExifData * data, ExifDataOption option),
                 (data, option))
DUET_ENTRY_POINT(exif, exif_content_add_entry, (ExifContent * content, ExifEntry* entry),
                 (content, entry))
DUET_ENTRY_POINT(exif, exif_content_get_entry, (ExifContent * content, ExifTag tag), (content, tag))
DUET_ENTRY_POINT(exif, exif_entry_new, (void), ())
DUET_ENTRY_POINT(exif, exif_entry_initialize, (ExifEntry * entry, ExifTag tag), (entry, tag))
DUET_ENTRY_POINT(exif, exif_entry_unref, (ExifEntry * entry), (entry))
DUET_ENTRY_POINT(exif, exif_get_short, (const unsigned char* bytes, ExifByteOrder order),
                 (bytes, order))
DUET_ENTRY_POINT(exif, exif_set_short, (unsigned char* bytes, ExifByteOrder order, ExifShort value),
                 (bytes, order, value))

} // extern "C"
