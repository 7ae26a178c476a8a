#pragma once

#include "platform/base/Error.h"

namespace duet {

class InterstitialAd;

// Hears what became of a full-screen ad. A screen continues with its next step on either
// of the last two.
class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;
    virtual void adWillPresentFullScreenContent(InterstitialAd&) {}
    virtual void adDidDismissFullScreenContent(InterstitialAd&) {}
    virtual void didFailToPresentFullScreenContentWithError(InterstitialAd&, const Error&) {}
};

} // namespace duet
