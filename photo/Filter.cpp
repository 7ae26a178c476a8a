/*
 * Fills the two parallel name lists of the filter catalogue. The order is a contract: applyFilter
 * looks up FilterMethod by row, and the editor and its thumbnails treat rows 1, 14 and 15 as
 * sepia, halftone and crystallize. A changed number of entries must go with Filter::count, which
 * bounds that lookup.
 */
#include "photo/Filter.h"

namespace duet {

Filter::Filter()
    : FilterMethod{"ORIGINAL",
                   "CISepiaTone",
                   "CIMinimumComponent",
                   "CIPhotoEffectChrome",
                   "CIPhotoEffectFade",
                   "CIPhotoEffectInstant",
                   "CIPhotoEffectMono",
                   "CIPhotoEffectNoir",
                   "CIPhotoEffectProcess",
                   "CIPhotoEffectTonal",
                   "CIPhotoEffectTransfer",
                   "CIMedianFilter",
                   "CILinearToSRGBToneCurve",
                   "CIGaussianBlur",
                   "CICMYKHalftone",
                   "CICrystallize"},
      filterName{"ORIGINAL",  "SEPIA",    "COMPONENT", "CHROME",    "FADE",     "INSTANT",
                 "MONO",      "NOIR",     "PROCESS",   "TONAL",     "TRANSFER", "MEDIAN",
                 "TONECURVE", "GAUSSIAN", "HALFTONE",  "CRYSTALIZE"} {}

} // namespace duet
