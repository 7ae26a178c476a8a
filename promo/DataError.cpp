/*
 * Converts a DataError to the general Error and back. Both directions use the domain and the
 * enumerator's position, so reordering the enum changes the codes.
 */
#include "promo/DataError.h"

namespace duet {

const char* dataErrorName(DataError error) {
    switch (error) {
    case DataError::invalidURL:
        return "invalidURL";
    case DataError::inalidResponse:
        return "inalidResponse";
    case DataError::invalidData:
        return "invalidData";
    }
    return "unknown";
}

Error toError(DataError error) {
    return Error{dataErrorDomain, static_cast<int>(error), dataErrorName(error)};
}

std::optional<DataError> dataErrorFrom(const Error& error) {
    if (error.domain != dataErrorDomain) return std::nullopt;
    // A new case must be added here too: code 1 gives inalidResponse, while an unlisted code gives
    // nothing.
    for (auto known : {DataError::invalidURL, DataError::inalidResponse, DataError::invalidData})
        if (error.code == static_cast<int>(known)) return known;
    return std::nullopt;
}

} // namespace duet
