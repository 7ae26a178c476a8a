/*
 * Draws the tool cells by running the editor's own blend and filter operations on one sample
 * picture.
 */
#include "photo/ToolThumbnails.h"

#include "photo/BlendFilter.h"
#include "photo/FilterPipeline.h"

namespace duet {

ImagePtr ToolThumbnails::model() {
    return Image::named("ModelThumbnail");
}

ImagePtr ToolThumbnails::blendThumbnail(int row, double storedSliderValue) {
    ImagePtr m = model();
    if (!m) return nullptr;
    // The sample is blended over itself, as the editor does with a layer's photo.
    return BlendFilter().blendImage(m, m, row, storedSliderValue);
}

ImagePtr ToolThumbnails::filterThumbnail(int row, double storedSliderValue) {
    ImagePtr m = model();
    if (!m) return nullptr;
    switch (row) {
    case 1:
        return applySepia(m, storedSliderValue);
    case 14:
        // Halftone and crystallize use fixed values, so their cells do not follow the stored
        // slider value.
        return applyWidthFilter("CICMYKHalftone", m, 25.0);
    case 15:
        return applyCrystallize(m, 50.0);
    default:
        return applyFilter(row, m);
    }
}

} // namespace duet
