/*
 * Joins an error's parts with spaces, as in "File 2 cannot open".
 */
#include "platform/base/Error.h"

namespace duet {

std::string Error::toString() const {
    return domain + " " + std::to_string(code) + " " + description;
}

} // namespace duet
