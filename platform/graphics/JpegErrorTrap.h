#pragma once

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace duet {

// libjpeg reports fatal errors through error_exit, which must not return: this one jumps
// back to `jump`, set by the caller with setjmp around each call into the library, with the
// message kept. Warnings come through emit_message; running out of data is one of them.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool ranOut = false;
    bool damaged = false; // a warning said the data is corrupt, running out or not

    // The error manager to give the library's object (its `err`).
    jpeg_error_mgr* install();
};

} // namespace duet
