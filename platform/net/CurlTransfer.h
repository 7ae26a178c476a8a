#pragma once

#include "platform/base/Error.h"
#include "platform/net/HTTPResponse.h"

#include <cstddef>
#include <string>

namespace duet {

struct TransferLimits {
    // No bytes at all for this long (while connecting or receiving) ends the request.
    long idleTimeoutSeconds = 60;
    long maxRedirects = 5;
    std::size_t maxBodyBytes = 1 << 20;
};

// One blocking GET through libcurl: http and https only (redirects too), certificates
// verified, the body refused once it passes the limit. Errors use NetworkError.
class CurlTransfer {
public:
    static Result<HTTPResponse> get(const std::string& address, const TransferLimits& limits);
};

} // namespace duet
