// The libcurl functions the program calls, each forwarding to the library opened on first use
// (see SharedLibrary): libcurl and the TLS, Kerberos and LDAP libraries it brings cost more
// at start-up than the whole window toolkit, and the first request comes well after the
// first frame. The prototypes are checked against curl's own headers.

#include "platform/base/EntryPoint.h"

#include <cstdarg>

// The checking macros would turn the definitions below into macro calls.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {
DUET_SHARED_LIBRARY(curl, "libcurl.so.4")
} // namespace

extern "C" {

DUET_ENTRY_POINT(curl, curl_global_init, (long flags), (flags))
DUET_ENTRY_POINT(curl, curl_easy_init, (void), ())
DUET_ENTRY_POINT(curl, curl_easy_perform, (CURL * handle), (handle))
DUET_ENTRY_POINT(curl, curl_easy_cleanup, (CURL * handle), (handle))
DUET_ENTRY_POINT(curl, curl_easy_strerror, (CURLcode code), (code))
DUET_ENTRY_POINT(curl, curl_free, (void* pointer), (pointer))
DUET_ENTRY_POINT(curl, curl_url, (void), ())
DUET_ENTRY_POINT(curl, curl_url_cleanup, (CURLU * handle), (handle))
DUET_ENTRY_POINT(curl, curl_url_get,
                 (CURLU * handle, CURLUPart what, char** part, unsigned int flags),
                 (handle, what, part, flags))
DUET_ENTRY_POINT(curl, curl_url_set,
                 (CURLU * handle, CURLUPart what, const char* part, unsigned int flags),
                 (handle, what, part, flags))

// An option's one argument has the type its number's range stands for; libcurl reads it the
// same way, so it is passed on as exactly that type.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    static auto* const real = DUET_LIBRARY_FUNCTION(curl, curl_easy_setopt);
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT || option >= CURLOPTTYPE_BLOB)
        result = real(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(handle, option, va_arg(arguments, void (*)()));
    else
        result = real(handle, option, va_arg(arguments, curl_off_t));
    va_end(arguments);
    return result;
}

// Every query takes one pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    static auto* const real = DUET_LIBRARY_FUNCTION(curl, curl_easy_getinfo);
    va_list arguments;
    va_start(arguments, info);
    void* answer = va_arg(arguments, void*);
    va_end(arguments);
    return real(handle, info, answer);
}

} // extern "C"
