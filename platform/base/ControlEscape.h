#pragma once

#include <string>
#include <string_view>

namespace duet {

// Text that came from outside (a notification's title, a file name, a library's error) may
// hold bytes a terminal acts on: a newline that forges a second console line, an escape
// sequence that moves the cursor or retitles the window, a NUL that cuts a log short.
// Every control character of C0 and C1 and DEL is written out as a visible escape (\n, \r,
// \t, \xNN for the other C0 characters and DEL, \u0080 to \u009f for C1); a byte that is no
// part of valid UTF-8 becomes \xNN as well, since an 8-bit terminal would read 0x9b as
// an escape. Everything else, backslashes and all other UTF-8 text included, stays as it is.
std::string escapeControlCharacters(std::string_view text);

} // namespace duet
