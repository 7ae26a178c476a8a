// The Little CMS functions the program calls, each forwarding to the library opened on first
// use (see EntryPoint.h): only when a picture with a colour profile is read or written, or a
// CMYK picture is made.

#include "platform/base/EntryPoint.h"

#include <lcms2.h>

namespace {
DUET_SHARED_LIBRARY(lcms, "liblcms2.so.2")
} // namespace

extern "C" {

DUET_ENTRY_POINT(lcms, cmsOpenProfileFromMem, (const void* bytes, cmsUInt32Number size),
                 (bytes, size))
DUET_ENTRY_POINT(lcms, cmsCreate_sRGBProfile, (void), ())
DUET_ENTRY_POINT(lcms, cmsCloseProfile, (cmsHPROFILE profile), (profile))
DUET_ENTRY_POINT(lcms, cmsSaveProfileToMem,
                 (cmsHPROFILE profile, void* bytes, cmsUInt32Number* size), (profile, bytes, size))
DUET_ENTRY_POINT(lcms, cmsGetColorSpace, (cmsHPROFILE profile), (profile))
DUET_ENTRY_POINT(lcms, cmsGetProfileInfoASCII,
                 (cmsHPROFILE profile, cmsInfoType info, const char language[3],
                  const char country[3], char* buffer, cmsUInt32Number size),
                 (profile, info, language, country, buffer, size))
DUET_ENTRY_POINT(lcms, cmsCreateTransform,
                 (cmsHPROFILE input, cmsUInt32Number inputFormat, cmsHPROFILE output,
                  cmsUInt32Number outputFormat, cmsUInt32Number intent, cmsUInt32Number flags),
                 (input, inputFormat, output, outputFormat, intent, flags))
DUET_ENTRY_POINT(lcms, cmsDoTransform,
                 (cmsHTRANSFORM transform, const void* input, void* output, cmsUInt32Number pixels),
                 (transform, input, output, pixels))
DUET_ENTRY_POINT(lcms, cmsDeleteTransform, (cmsHTRANSFORM transform), (transform))

} // extern "C"
