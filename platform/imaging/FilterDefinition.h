#pragma once

#include "platform/imaging/FilterParameters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duet {

// The values a number (or each entry of a vector) is held to when it is set. Past these
// bounds the picture changes no further, and kernels size tables, loops, allocations and
// divisions by the values, so a huge value must never reach them.
struct FilterRange {
    double minimum = -1e6;
    double maximum = 1e6;
};

struct FilterParameter {
    std::string key;
    FilterValue defaultValue; // also fixes the kind of value the key accepts
    FilterRange range = {};
};

// Makes a filter's output from its input pixels (upright, premultiplied RGBA, covering
// (0, 0, width, height)) and its parameters; nothing when the parameters allow no output.
using OutputBuilder = std::function<std::shared_ptr<const ImageSource>(
    std::shared_ptr<const Bitmap> input, const FilterParameters& parameters)>;

// A per-pixel operation on n premultiplied RGBA pixels; src and dst may be the same.
using PixelOperation = std::function<void(const uint8_t* src, uint8_t* dst, int n)>;
// Makes a per-pixel filter's operation from its parameters; nothing when they allow none.
using PixelOperationBuilder = std::function<PixelOperation(const FilterParameters& parameters)>;

// How many input rows above and below an output row make it, from a filter's parameters.
using RowReachBuilder = std::function<int(const FilterParameters& parameters)>;

// What the registry knows about one filter name.
struct FilterDefinition {
    std::string name;
    std::vector<FilterParameter> parameters; // besides the input image
    OutputBuilder makeOutput;
    // Set for filters that work pixel by pixel, which also take inputs without bounds.
    PixelOperationBuilder makePixelOperation = nullptr;
    // Set for filters whose output covers the input exactly, every pixel of it rendered, and
    // whose every output row is made from the input rows within the reach of it alone, the
    // picture's top and bottom rows repeated beyond it: a band of such an output rendered
    // over a window of the input's rows (the band and the reach on either side, cut at the
    // picture's edges) is that band of the whole output. A picture too large to hold then
    // goes through the filter a band at a time.
    RowReachBuilder rowReach = nullptr;
};

// A per-pixel filter: its output over a bitmap follows from its operation.
FilterDefinition pixelFilter(std::string name, std::vector<FilterParameter> parameters,
                             PixelOperationBuilder makeOperation);

// The families of filters, one source file each; the registry gathers them.
std::vector<FilterDefinition> colorFilterDefinitions();
std::vector<FilterDefinition> convolutionFilterDefinitions();
std::vector<FilterDefinition> stylizeFilterDefinitions();
std::vector<FilterDefinition> colorCubeFilterDefinitions();

} // namespace duet
