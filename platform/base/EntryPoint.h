#pragma once

// Entry points: a C library function defined in the program that forwards to the library
// opened on first use (see SharedLibrary). The program links against these instead of the
// library, so the library and those it brings load only when first called. Each file of
// entry points includes the library's own headers, so a definition whose parameters differ
// from the library's declaration does not compile.

#include "platform/base/SharedLibrary.h"

// A number from a library's header as text, for a file name made from the library's version.
#define DUET_STRINGIFY(text) DUET_STRINGIFY_EXPANDED(text)
#define DUET_STRINGIFY_EXPANDED(text) #text

// Defines `library` as a function returning the SharedLibrary of that file name, and lists
// it among the program's libraries. It is made on first use rather than with the program's
// statics, so a call made while other statics are being built (a benchmark's fixture) finds
// its library ready, and it is never destroyed, so that a worker still decoding or exporting
// while the process exits finds it whole.
#define DUET_SHARED_LIBRARY(library, soname)                                                       \
    duet::SharedLibrary& library() {                                                               \
        static duet::SharedLibrary& opened = *new duet::SharedLibrary{soname};                     \
        return opened;                                                                             \
    }                                                                                              \
    [[maybe_unused]] const bool library##Listed = duet::SharedLibrary::list(&library);

// Defines `name` with the parameters `params`, calling the function of that name in
// `library()` with `args`; the address is looked up once.
#define DUET_ENTRY_POINT(library, name, params, args)                                              \
    auto name params->decltype(name args) {                                                        \
        static auto* const real = duet::sharedFunction<decltype(name)>(library(), #name);          \
        return real args;                                                                          \
    }

// The address of the function `name` in `library()`, typed as declared in its header: for
// the variadic functions, whose entry points are written out by hand.
#define DUET_LIBRARY_FUNCTION(library, name) duet::sharedFunction<decltype(name)>(library(), #name)
