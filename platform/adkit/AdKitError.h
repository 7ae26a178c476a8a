#pragma once

#include "platform/base/Error.h"

#include <string>

namespace duet {

// Errors of the house-ad network and the consent forms, in the domain "AdKit".
enum AdKitErrorCode : int {
    kAdKitNoUnit = 1,              // an empty ad unit identifier: no ad is wanted here
    kAdKitCreativeUnavailable = 2, // a creative picture is missing or broken
    kAdKitConsentUpdateFailed = 3,
    kAdKitConsentNotUpdated = 4, // a form was asked for before the consent information
    kAdKitFormAlreadyUsed = 5,
    kAdKitPrivacyOptionsNotRequired = 6,
    kAdKitAdAlreadyShown = 7,
    kAdKitPresentationFailed = 8,
    kAdKitInvalidSize = 9,
};

inline Error adKitError(AdKitErrorCode code, std::string description) {
    return Error{"AdKit", code, std::move(description)};
}

} // namespace duet
