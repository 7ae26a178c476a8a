// The libjpeg functions the program calls (the start-of-file check and the row readers and
// writers go through them), each forwarding to the library opened on first use (see EntryPoint.h).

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
DUET_ENTRY_POINT(jpeg, jpeg_CreateCompress,
                 (j_compress_ptr encoder, int version, size_t structSize),
                 (encoder, version, structSize))
DUET_ENTRY_POINT(jpeg, jpeg_destroy_compress, (j_compress_ptr encoder), (encoder))
DUET_ENTRY_POINT(jpeg, jpeg_mem_dest,
                 (j_compress_ptr encoder, unsigned char** buffer, unsigned long* size),
                 (encoder, buffer, size))
DUET_ENTRY_POINT(jpeg, jpeg_set_defaults, (j_compress_ptr encoder), (encoder))
DUET_ENTRY_POINT(jpeg, jpeg_set_quality,
                 (j_compress_ptr encoder, int quality, boolean forceBaseline),
                 (encoder, quality, forceBaseline))
DUET_ENTRY_POINT(jpeg, jpeg_start_compress, (j_compress_ptr encoder, boolean writeAllTables),
                 (encoder, writeAllTables))
DUET_ENTRY_POINT(jpeg, jpeg_write_scanlines,
                 (j_compress_ptr encoder, JSAMPARRAY rows, JDIMENSION count),
                 (encoder, rows, count))
DUET_ENTRY_POINT(jpeg, jpeg_finish_compress, (j_compress_ptr encoder), (encoder))

} // extern "C"
