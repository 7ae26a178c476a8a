/*
 * Joins a base address and a script name and returns the parsed address's text.
 */
#include "promo/EndPointType.h"

#include "platform/net/WebAddress.h"

namespace duet {

std::optional<std::string> EndPointType::scriptAddress(const std::string& baseAddress,
                                                       const char* script) {
    // No separator is added: a base ending in "/x" would give "/xiosapps.php".
    auto address = WebAddress::parse(baseAddress + script);
    if (!address) return std::nullopt;
    return address->text();
}

} // namespace duet
