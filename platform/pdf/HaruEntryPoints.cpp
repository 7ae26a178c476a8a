// The libharu functions the PDF writer calls, each forwarding to the library opened on first
// use (see EntryPoint.h): a PDF is written only when a person saves one.

#include "platform/base/EntryPoint.h"
#include "platform/pdf/PdfLibrary.h"

#include <hpdf.h>

namespace {
// libharu's file name carries its whole version.
DUET_SHARED_LIBRARY(haru, "libhpdf-" HPDF_VERSION_TEXT ".so")
} // namespace

duet::Status duet::openPdfLibrary() {
    return haru().open();
}

extern "C" {

// Each entry gives the library's tag, the function, its parameters, and the same names again as
// the arguments to forward; the two lists must agree in order and number, and the parameters must
// match hpdf.h. Entries stand in byte order of their names, so DictStream_New precedes Dict_Add. A
// libharu function newly called by PdfDocument.cpp needs its own entry. The lower-level Dict,
// Array, Stream and Xref functions are here because that file builds image, trim box and output
// intent objects itself. It also reads fields inside libharu's structs, so the library opened must
// match the header compiled against.
DUET_ENTRY_POINT(haru, HPDF_AddPage, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_Array_Add, (HPDF_Array array, void* obj), (array, obj))
DUET_ENTRY_POINT(haru, HPDF_Array_New, (HPDF_MMgr mmgr), (mmgr))
DUET_ENTRY_POINT(haru, HPDF_Box_Array_New, (HPDF_MMgr mmgr, HPDF_Box box), (mmgr, box))
DUET_ENTRY_POINT(haru, HPDF_DictStream_New, (HPDF_MMgr mmgr, HPDF_Xref xref), (mmgr, xref))
DUET_ENTRY_POINT(haru, HPDF_Dict_Add, (HPDF_Dict dict, const char* key, void* obj),
                 (dict, key, obj))
DUET_ENTRY_POINT(haru, HPDF_Dict_AddName, (HPDF_Dict dict, const char* key, const char* value),
                 (dict, key, value))
DUET_ENTRY_POINT(haru, HPDF_Dict_AddNumber, (HPDF_Dict dict, const char* key, HPDF_INT32 value),
                 (dict, key, value))
DUET_ENTRY_POINT(haru, HPDF_Dict_GetItem, (HPDF_Dict dict, const char* key, HPDF_UINT16 obj_class),
                 (dict, key, obj_class))
DUET_ENTRY_POINT(haru, HPDF_Dict_New, (HPDF_MMgr mmgr), (mmgr))
DUET_ENTRY_POINT(haru, HPDF_Dict_RemoveElement, (HPDF_Dict dict, const char* key), (dict, key))
DUET_ENTRY_POINT(haru, HPDF_Font_GetAscent, (HPDF_Font font), (font))
DUET_ENTRY_POINT(haru, HPDF_Font_GetDescent, (HPDF_Font font), (font))
DUET_ENTRY_POINT(haru, HPDF_Font_TextWidth, (HPDF_Font font, const HPDF_BYTE* text, HPDF_UINT len),
                 (font, text, len))
DUET_ENTRY_POINT(haru, HPDF_Free, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_GetFont,
                 (HPDF_Doc pdf, const char* font_name, const char* encoding_name),
                 (pdf, font_name, encoding_name))
DUET_ENTRY_POINT(haru, HPDF_GetStreamSize, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_LoadTTFontFromFile,
                 (HPDF_Doc pdf, const char* file_name, HPDF_BOOL embedding),
                 (pdf, file_name, embedding))
DUET_ENTRY_POINT(haru, HPDF_MemStream_FreeData, (HPDF_Stream stream), (stream))
DUET_ENTRY_POINT(haru, HPDF_New, (HPDF_Error_Handler user_error_fn, void* user_data),
                 (user_error_fn, user_data))
DUET_ENTRY_POINT(haru, HPDF_Page_BeginText, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_Clip, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_ClosePathStroke, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_DrawImage,
                 (HPDF_Page page, HPDF_Image image, HPDF_REAL x, HPDF_REAL y, HPDF_REAL width,
                  HPDF_REAL height),
                 (page, image, x, y, width, height))
DUET_ENTRY_POINT(haru, HPDF_Page_EndPath, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_EndText, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_Fill, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_GRestore, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_GSave, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_LineTo, (HPDF_Page page, HPDF_REAL x, HPDF_REAL y), (page, x, y))
DUET_ENTRY_POINT(haru, HPDF_Page_MoveTo, (HPDF_Page page, HPDF_REAL x, HPDF_REAL y), (page, x, y))
DUET_ENTRY_POINT(haru, HPDF_Page_Rectangle,
                 (HPDF_Page page, HPDF_REAL x, HPDF_REAL y, HPDF_REAL width, HPDF_REAL height),
                 (page, x, y, width, height))
DUET_ENTRY_POINT(haru, HPDF_Page_SetFontAndSize, (HPDF_Page page, HPDF_Font font, HPDF_REAL size),
                 (page, font, size))
DUET_ENTRY_POINT(haru, HPDF_Page_SetHeight, (HPDF_Page page, HPDF_REAL value), (page, value))
DUET_ENTRY_POINT(haru, HPDF_Page_SetLineWidth, (HPDF_Page page, HPDF_REAL line_width),
                 (page, line_width))
DUET_ENTRY_POINT(haru, HPDF_Page_SetRGBFill,
                 (HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b), (page, r, g, b))
DUET_ENTRY_POINT(haru, HPDF_Page_SetRGBStroke,
                 (HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b), (page, r, g, b))
DUET_ENTRY_POINT(haru, HPDF_Page_SetWidth, (HPDF_Page page, HPDF_REAL value), (page, value))
DUET_ENTRY_POINT(haru, HPDF_Page_Stroke, (HPDF_Page page), (page))
DUET_ENTRY_POINT(haru, HPDF_Page_TextOut,
                 (HPDF_Page page, HPDF_REAL xpos, HPDF_REAL ypos, const char* text),
                 (page, xpos, ypos, text))
DUET_ENTRY_POINT(haru, HPDF_ReadFromStream, (HPDF_Doc pdf, HPDF_BYTE* buf, HPDF_UINT32* size),
                 (pdf, buf, size))
DUET_ENTRY_POINT(haru, HPDF_ResetError, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_ResetStream, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_SaveToStream, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_SetCompressionMode, (HPDF_Doc pdf, HPDF_UINT mode), (pdf, mode))
DUET_ENTRY_POINT(haru, HPDF_Stream_Write,
                 (HPDF_Stream stream, const HPDF_BYTE* ptr, HPDF_UINT size), (stream, ptr, size))
DUET_ENTRY_POINT(haru, HPDF_Stream_WriteStr, (HPDF_Stream stream, const char* value),
                 (stream, value))
DUET_ENTRY_POINT(haru, HPDF_String_New, (HPDF_MMgr mmgr, const char* value, HPDF_Encoder encoder),
                 (mmgr, value, encoder))
DUET_ENTRY_POINT(haru, HPDF_UseUTFEncodings, (HPDF_Doc pdf), (pdf))
DUET_ENTRY_POINT(haru, HPDF_Xref_Add, (HPDF_Xref xref, void* obj), (xref, obj))

} // extern "C"
