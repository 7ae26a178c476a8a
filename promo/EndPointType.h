#pragma once

#include <optional>
#include <string>

namespace duet {

// Something the promotion client can request.
class EndPointType {
public:
    virtual ~EndPointType() = default;
    // The full request address; nothing when the text does not make a valid address.
    virtual std::optional<std::string> url() const = 0;

protected:
    // The service's scripts sit right under its base address, which ends in "/".
    static std::optional<std::string> scriptAddress(const std::string& baseAddress,
                                                    const char* script);
};

} // namespace duet
