/*
 * Makes local identifiers by handing on what makeUuid returns, unchanged.
 */
#include "platform/photos/LocalIdentifier.h"

#include "platform/base/Uuid.h"

namespace duet {

std::string makeLocalIdentifier() {
    return makeUuid();
}

} // namespace duet
