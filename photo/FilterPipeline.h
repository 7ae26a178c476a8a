#pragma once

#include "platform/graphics/Image.h"
#include "platform/imaging/ImageFilter.h"

#include <string>

namespace duet {

// The editor's filter operations on one picture. Each starts again from the picture it is
// given and yields nothing when the filter cannot be made or rendered; the caller then keeps
// the picture it had. The filter sees the picture's stored pixels, as the phone's image
// framework does, and a rendered result gets the picture's scale and orientation back.

//
// `resolution` renders the same look on a picture with that many times the pixels of the one
// the settings were chosen on: lengths in pixels (radii, widths, centres) grow with it.

// Filter row k of the catalogue at the filter's defaults; row 0 returns the very same picture.
ImagePtr applyFilter(int index, const ImagePtr& picture, double resolution = 1.0);
// Sepia toning at the given intensity.
ImagePtr applySepia(const ImagePtr& picture, double intensity);

// The filters of applyFilter (rows 1 and up) and applySepia with their settings, without an
// input: what a look is made with, to render or to run a row at a time. Nothing for a row
// outside the catalogue or a value refused.
std::unique_ptr<ImageFilter> catalogueFilter(int index, double resolution = 1.0);
std::unique_ptr<ImageFilter> sepiaFilter(double intensity);
// The named filter with its width set; the result wraps the lazy filter output (drawn only
// when shown; scale 1, upright).
ImagePtr applyWidthFilter(const std::string& filterName, const ImagePtr& picture, double width,
                          double resolution = 1.0);
// Crystallize with the given cell radius, wrapping the lazy output like applyWidthFilter.
ImagePtr applyCrystallize(const ImagePtr& picture, double radius, double resolution = 1.0);

} // namespace duet
