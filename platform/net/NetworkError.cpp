/*
 * Builds and recognises errors by domain and code together; the same number from another domain
 * does not match.
 */
#include "platform/net/NetworkError.h"

namespace duet {

Error networkError(NetworkErrorCode code, const std::string& description) {
    return Error{networkErrorDomain, static_cast<int>(code), description};
}

bool isNetworkError(const Error& error, NetworkErrorCode code) {
    return error.domain == networkErrorDomain && error.code == static_cast<int>(code);
}

} // namespace duet
