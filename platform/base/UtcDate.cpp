/*
 * Splits the floored time into UTC fields for strftime.
 */
#include "platform/base/UtcDate.h"

#include <cmath>
#include <ctime>

namespace duet {

std::string formatUtcDate(double secondsSince1970, const char* format) {
    // Floor keeps times before 1970 in order: -0.5 becomes -1, not 0.
    std::time_t t = std::time_t(std::floor(secondsSince1970));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[64];
    // Over 63 characters gives 0, hence an empty string.
    size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace duet
