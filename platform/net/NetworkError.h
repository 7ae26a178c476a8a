#pragma once

#include "platform/base/Error.h"

#include <string>

namespace duet {

// Errors of the network client use the domain "NetworkError" and these codes, numbered as
// the phone's URL loading errors so that logs read the same on both.
enum class NetworkErrorCode {
    unknown = -1,
    badURL = -1000,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    tooManyRedirects = -1007,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateUntrusted = -1202,
};

inline constexpr const char* networkErrorDomain = "NetworkError";

Error networkError(NetworkErrorCode code, const std::string& description);
bool isNetworkError(const Error& error, NetworkErrorCode code);

} // namespace duet
