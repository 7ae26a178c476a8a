#pragma once

#include <string>

namespace duet {

// A moment (seconds since 1970-01-01 UTC, fractions dropped) written in UTC with a strftime
// format, e.g. "%Y-%m-%dT%H:%M:%SZ".
std::string formatUtcDate(double secondsSince1970, const char* format);

} // namespace duet
