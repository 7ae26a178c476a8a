#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>
#include <vector>

namespace duet::resgen {

// The crop screens' ratio icons: a frame of the ratio's shape with its numbers beneath in
// segment digits (no font needed at any size), or crop corners for the photo's own shape.
// The "_press" variant of each is drawn in the highlight colour.
class RatioIconRenderer {
public:
    struct Icon {
        std::string name;  // without "_press"
        double aspect;     // width / height; 0 for the photo's own shape
        std::string label; // digits and ':'
    };
    // The seven icons in the strip's order.
    static const std::vector<Icon>& icons();

    explicit RatioIconRenderer(int size = 96);
    Bitmap render(const Icon& icon, bool pressed) const;

private:
    int size_;
};

} // namespace duet::resgen
