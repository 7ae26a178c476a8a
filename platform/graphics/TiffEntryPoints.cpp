// The libtiff functions the program calls, each forwarding to the library opened on first use
// (see EntryPoint.h): libtiff and the five compression libraries it brings load when the
// first TIFF is read or written, not before the first frame.

#include "platform/base/EntryPoint.h"

#include <cstdarg>
#include <tiffio.h>

namespace {
// The library's file name has kept its number since libtiff 4.5.
DUET_SHARED_LIBRARY(libtiff, "libtiff.so.6")
} // namespace

extern "C" {

DUET_ENTRY_POINT(libtiff, TIFFSetErrorHandler, (TIFFErrorHandler handler), (handler))
DUET_ENTRY_POINT(libtiff, TIFFSetWarningHandler, (TIFFErrorHandler handler), (handler))
DUET_ENTRY_POINT(libtiff, TIFFClientOpen,
                 (const char* name, const char* mode, thandle_t stream, TIFFReadWriteProc read,
                  TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close,
                  TIFFSizeProc size, TIFFMapFileProc map, TIFFUnmapFileProc unmap),
                 (name, mode, stream, read, write, seek, close, size, map, unmap))
DUET_ENTRY_POINT(libtiff, TIFFClose, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFFlush, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFIsTiled, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFReadEXIFDirectory, (TIFF * tiff, toff_t offset), (tiff, offset))
DUET_ENTRY_POINT(libtiff, TIFFNumberOfStrips, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFNumberOfTiles, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFStripSize, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFTileSize, (TIFF * tiff), (tiff))
DUET_ENTRY_POINT(libtiff, TIFFReadEncodedStrip,
                 (TIFF * tiff, uint32_t strip, void* data, tmsize_t size),
                 (tiff, strip, data, size))
DUET_ENTRY_POINT(libtiff, TIFFReadEncodedTile,
                 (TIFF * tiff, uint32_t tile, void* data, tmsize_t size), (tiff, tile, data, size))
DUET_ENTRY_POINT(libtiff, TIFFWriteRawStrip,
                 (TIFF * tiff, uint32_t strip, void* data, tmsize_t size),
                 (tiff, strip, data, size))
DUET_ENTRY_POINT(libtiff, TIFFRGBAImageOK, (TIFF * tiff, char message[1024]), (tiff, message))
DUET_ENTRY_POINT(libtiff, TIFFRGBAImageBegin,
                 (TIFFRGBAImage * image, TIFF* tiff, int stopOnError, char message[1024]),
                 (image, tiff, stopOnError, message))
DUET_ENTRY_POINT(libtiff, TIFFRGBAImageGet,
                 (TIFFRGBAImage * image, uint32_t* pixels, uint32_t width, uint32_t height),
                 (image, pixels, width, height))
DUET_ENTRY_POINT(libtiff, TIFFRGBAImageEnd, (TIFFRGBAImage * image), (image))

// A field's values follow its tag with types the tag decides; each of these hands them on
// as they came to its va_list twin, which reads them exactly as it would have.
#define DUET_FIELD_ENTRY_POINT(name, twin)                                                         \
    int name(TIFF* tiff, uint32_t tag, ...) {                                                      \
        static auto* const real = DUET_LIBRARY_FUNCTION(libtiff, twin);                            \
        va_list values;                                                                            \
        va_start(values, tag);                                                                     \
        const int result = real(tiff, tag, values);                                                \
        va_end(values);                                                                            \
        return result;                                                                             \
    }
DUET_FIELD_ENTRY_POINT(TIFFSetField, TIFFVSetField)
DUET_FIELD_ENTRY_POINT(TIFFGetField, TIFFVGetField)
DUET_FIELD_ENTRY_POINT(TIFFGetFieldDefaulted, TIFFVGetFieldDefaulted)

} // extern "C"
