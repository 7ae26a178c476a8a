#pragma once

#include "platform/base/Error.h"
#include "platform/base/SharedLibrary.h"

#include <mutex>
#include <string>

namespace duet {

// A decoding library the program can do without (libwebp, libheif, giflib): opened on first
// use, and when it is missing its format is refused with an error naming the library, said
// once on the console, while every other format still reads.
class OptionalCodecLibrary {
public:
    OptionalCodecLibrary(std::string format, std::string soname)
        : format_(std::move(format)), library_(std::move(soname)) {}

    // The function `name` typed as declared in the library's header; nothing when the
    // library or the function is missing.
    template <class Function> Function* function(const char* name) {
        return reinterpret_cast<Function*>(library_.find(name));
    }

    // The error for a picture of this format when the library is missing; the first one
    // also goes to the console.
    Error missing();

    SharedLibrary& shared() { return library_; }

private:
    std::string format_;
    SharedLibrary library_;
    std::once_flag said_;
};

} // namespace duet

// Defines `accessor` as a function returning the codec library of that format and file name,
// made on first use and never destroyed (the pool may be decoding while the process exits),
// and lists it among the program's libraries (SharedLibrary::listed), so that packaging names
// it as the libraries of the entry points are named.
#define DUET_OPTIONAL_CODEC_LIBRARY(accessor, format, soname)                                      \
    duet::OptionalCodecLibrary& accessor() {                                                       \
        static duet::OptionalCodecLibrary& library =                                               \
            *new duet::OptionalCodecLibrary{format, soname};                                       \
        return library;                                                                            \
    }                                                                                              \
    [[maybe_unused]] const bool accessor##Listed =                                                 \
        duet::SharedLibrary::list([]() -> duet::SharedLibrary& { return accessor().shared(); });
