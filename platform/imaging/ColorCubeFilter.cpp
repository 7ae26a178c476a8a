// The colour-cube filter the colour looks are built on.
#include "platform/imaging/ColorCube.h"
#include "platform/imaging/FilterDefinition.h"

#include <cmath>

namespace duet {

namespace {

// Our pixels are already sRGB-encoded (or device RGB, the same numbers), so the cube
// applies to them as they are whichever of the two spaces is named.
PixelOperation colorCubeOperation(const FilterParameters& p) {
    // The cube maps RGB colours; a CMYK space has no meaning for it.
    if (p.colorSpace("inputColorSpace") == ColorSpace::DeviceCMYK) return nullptr;
    double dimension = p.number("inputCubeDimension");
    if (dimension != std::floor(dimension)) return nullptr;
    auto cube = ColorCube::make(int(dimension), p.data("inputCubeData"));
    if (!cube) return nullptr;
    return [cube](const uint8_t* src, uint8_t* dst, int n) { cube->apply(src, dst, n); };
}

} // namespace

std::vector<FilterDefinition> colorCubeFilterDefinitions() {
    return {pixelFilter("CIColorCubeWithColorSpace",
                        {{"inputCubeDimension", 2.0, {2, 128}},
                         {"inputCubeData", FilterData(ColorCube::identityData(2))},
                         {"inputColorSpace", ColorSpace::SRGB}},
                        colorCubeOperation)};
}

} // namespace duet
