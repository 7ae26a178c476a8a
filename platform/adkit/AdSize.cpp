#include "platform/adkit/AdSize.h"

#include <algorithm>
#include <cmath>

namespace duet {
namespace {

// The banner creatives are 320 x 50 (6.4 : 1), so 0.15 of the width keeps their shape
// within a few per cent when they are scaled to fill. 50 points keeps the text readable and
// the banner easy to hit on a narrow window; 90 points (a leaderboard's height) keeps it
// from eating a tablet's or a landscape window's content.
constexpr double kHeightPerWidth = 0.15;
constexpr double kMinHeight = 50;
constexpr double kMaxHeight = 90;

} // namespace

AdSize AdSize::currentOrientationAnchoredAdaptiveBanner(double width) {
    if (!(width > 0) || !std::isfinite(width)) return {};
    return {width, std::clamp(std::round(width * kHeightPerWidth), kMinHeight, kMaxHeight)};
}

} // namespace duet
