#pragma once

#include "platform/graphics/Image.h"

#include <string>

namespace duet {

enum class HouseAdFormat { Banner, Interstitial };

// One of the maker's other apps that the house ads promote.
struct HouseAdApp {
    std::string name;
    std::string tagline;
    std::string link; // its web page, opened when the ad is tapped
};

// A loaded creative: the picture to show and the app it promotes.
struct HouseAdCreative {
    HouseAdFormat format = HouseAdFormat::Banner;
    std::string resourceName; // "HouseAdBanner1", "HouseAdInterstitial2", ...
    HouseAdApp app;
    ImagePtr image;
};

} // namespace duet
