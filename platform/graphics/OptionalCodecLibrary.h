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

private:
    std::string format_;
    SharedLibrary library_;
    std::once_flag said_;
};

} // namespace duet
