#pragma once

#include "platform/adkit/HouseAdCreative.h"
#include "platform/base/Error.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace duet {

// The creatives of the offline ad network: one banner ("HouseAdBannerN.png") and one
// full-screen picture ("HouseAdInterstitialN.png") per app, drawn by the resource
// generator. Each load takes the next app in turn, so a person sees them all. A missing or
// broken picture is one console line and a failed load.
class HouseAdCatalog {
public:
    // The pictures in Bundle::main()'s resource folder.
    static HouseAdCatalog& shared();
    explicit HouseAdCatalog(std::filesystem::path resourceDirectory);

    static const std::vector<HouseAdApp>& apps();
    // "HouseAdBanner1" for the first app's banner; indices count from 0.
    static std::string resourceName(HouseAdFormat format, std::size_t appIndex);
    // The picture's size in pixels: 3x the 320 x 50 banner, a 3x portrait phone screen.
    static constexpr int kBannerPixelWidth = 960, kBannerPixelHeight = 150;
    static constexpr int kInterstitialPixelWidth = 1080, kInterstitialPixelHeight = 1920;
    static constexpr double kPixelsPerPoint = 3;

    Result<HouseAdCreative> next(HouseAdFormat format);
    Result<HouseAdCreative> load(HouseAdFormat format, std::size_t appIndex) const;

private:
    std::filesystem::path directory_;
    std::array<std::size_t, 2> turn_{0, 0};
};

} // namespace duet
