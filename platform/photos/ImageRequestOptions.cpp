#include "platform/photos/ImageRequestOptions.h"

#include <algorithm>
#include <cmath>

namespace duet {

PixelSize deliveredPixelSize(PixelSize source, PixelSize target, ImageContentMode mode) {
    if (source.isEmpty() || target.isEmpty()) return {};
    double kx = double(target.width) / source.width;
    double ky = double(target.height) / source.height;
    double k = mode == ImageContentMode::AspectFill ? std::max(kx, ky) : std::min(kx, ky);
    // The side that sets the scale lands exactly on the target; rounding the other one to
    // the nearest pixel keeps a covering side covering and a fitting side inside.
    auto side = [k](int length, int wanted, double own) {
        return own == k ? wanted : std::max(1, int(std::lround(length * k)));
    };
    return {side(source.width, target.width, kx), side(source.height, target.height, ky)};
}

} // namespace duet
