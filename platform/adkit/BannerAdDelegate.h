/*
 * Both callbacks do nothing by default, so a delegate overrides only the outcomes it needs.
 */
#pragma once

#include "platform/base/Error.h"

namespace duet {

class BannerAd;

class BannerAdDelegate {
public:
    virtual ~BannerAdDelegate() = default;
    virtual void didReceiveAd(BannerAd&) {}
    virtual void didFailToReceiveAd(BannerAd&, const Error&) {}
};

} // namespace duet
