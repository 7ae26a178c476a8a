#pragma once

#include "photo/ToolSliders.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace duet::cli {

// One photo composite as the editor makes it: the two photos as the home screen hands
// them over, each layer blended with a catalogue row and faded to its slider value, then
// filtered and adjusted through the editor's tools, the foreground zoomed and moved, and
// rendered as the sheets receive it: at the background photo's full pixel size, or with
// screenScale as the canvas is captured at the device's scale (from photos reduced to cover
// the screen, as they used to be handed over).
struct PhotoJob {
    // A filter row chosen for one layer, and where the slider was moved afterwards.
    struct FilterChoice {
        int row = 0;
        std::optional<double> value;
    };
    // An adjustment row with its slider value on the layers named by target (imagSelection).
    struct AdjustChoice {
        int row = 0;
        double value = 0.5;
        int target = foregroundTarget;
    };

    ImagePtr background, foreground;
    DeviceProfile device = DeviceProfile::phone();
    std::optional<int> backgroundRow, foregroundRow;
    double backgroundAlpha = 1.0, foregroundAlpha = 1.0;
    std::optional<FilterChoice> backgroundFilter, foregroundFilter;
    std::optional<AdjustChoice> adjustment;
    double zoom = 1.0;
    Point move;
    bool screenScale = false;

    // Nothing when a photo has no pixels; an error when the full-size render fails.
    Result<ImagePtr> render() const;

    // The full-size render of two JPEG files (background and foreground, the photos left
    // unset) encoded as the JPEG sheet stores it at quality, made a band of rows at a time
    // from the decoders to the encoder, so neither photo nor the result is ever held whole:
    // the same file, byte for byte. Nothing when the job cannot go that way (a look that
    // needs the whole picture, a photo turned by its Exif data, CMYK, with a colour profile
    // or damaged); render() then takes it and says what the whole road says.
    std::optional<std::vector<uint8_t>> renderJpegInBands(std::span<const uint8_t> background,
                                                          std::span<const uint8_t> foreground,
                                                          double quality) const;

private:
    class EditedCanvas;
    // The editor's canvas over the working copies once the sliders and tools have run and
    // the foreground is zoomed and moved.
    std::unique_ptr<EditedCanvas> edit(const ImagePtr& photo0, const ImagePtr& photo1) const;
};

} // namespace duet::cli
