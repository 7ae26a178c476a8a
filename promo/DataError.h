#pragma once

#include "platform/base/Error.h"

#include <optional>

namespace duet {

// Why a promotion list could not be had. As an Error: domain "DataError", the case's
// position as code and its name as description.
enum class DataError {
    invalidURL,     // transport failure or no body
    inalidResponse, // not HTTP, or a status outside 200 to 229
    invalidData,    // the body is not the expected JSON list
};

inline constexpr const char* dataErrorDomain = "DataError";

const char* dataErrorName(DataError error);
Error toError(DataError error);
std::optional<DataError> dataErrorFrom(const Error& error);

} // namespace duet
