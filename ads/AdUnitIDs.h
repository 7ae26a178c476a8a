#pragma once

#include <string>

namespace duet {

class Info;

// The two ad unit identifiers from Info.json ("BannerAdUnitID", "InterstitialAdUnitID",
// a user default of the same name overriding). Missing means empty, and an empty unit
// means the screen goes on without that ad.
class AdUnitIDs {
public:
    static std::string banner();
    static std::string interstitial();
    static std::string banner(const Info& info);
    static std::string interstitial(const Info& info);
};

} // namespace duet
