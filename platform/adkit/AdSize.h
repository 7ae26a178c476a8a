#pragma once

namespace duet {

// A banner's size in points. A size with no area is invalid and a banner will not load
// with it.
struct AdSize {
    double width = 0;
    double height = 0;

    bool isValid() const { return width > 0 && height > 0; }
    bool operator==(const AdSize&) const = default;

    // The standard banner, for a banner that sets no size.
    static constexpr AdSize banner() { return {320, 50}; }
    // A banner spanning `width` (the current orientation's width, without the safe-area
    // insets): height = round(width x 0.15), kept between 50 and 90.
    static AdSize currentOrientationAnchoredAdaptiveBanner(double width);
};

} // namespace duet
