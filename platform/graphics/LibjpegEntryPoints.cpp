// The libjpeg functions the program calls (the start-of-file check reads scanlines with
// them), each forwarding to the library opened on first use (see EntryPoint.h).

#include "platform/base/EntryPoint.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {
DUET_SHARED_LIBRARY(jpeg, "libjpeg.so." DUET_STRINGIFY(JPEG_LIB_VERSION))
} // namespace

extern "C" {

DUET_ENTRY_POINT(jpeg, jpeg_std_error, (struct jpeg_error_mgr * errors), (errors))
DUET_ENTRY_POINT(jpeg, jpeg_CreateDecompress,
                 (j_decompress_ptr decoder, int version, size_t structSize),
                 (decoder, version, structSize))
DUET_ENTRY_POINT(jpeg, jpeg_destroy_decompress, (j_decompress_ptr decoder), (decoder))
DUET_ENTRY_POINT(jpeg, jpeg_mem_src,
                 (j_decompress_ptr decoder, const unsigned char* bytes, unsigned long size),
                 (decoder, bytes, size))
DUET_ENTRY_POINT(jpeg, jpeg_read_header, (j_decompress_ptr decoder, boolean requireImage),
                 (decoder, requireImage))
DUET_ENTRY_POINT(jpeg, jpeg_calc_output_dimensions, (j_decompress_ptr decoder), (decoder))
DUET_ENTRY_POINT(jpeg, jpeg_start_decompress, (j_decompress_ptr decoder), (decoder))
DUET_ENTRY_POINT(jpeg, jpeg_read_scanlines,
                 (j_decompress_ptr decoder, JSAMPARRAY rows, JDIMENSION count),
                 (decoder, rows, count))

} // extern "C"
