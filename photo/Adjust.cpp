/*
 * Fills three parallel lists in which one index gives a tool's name, unselected icon and selected
 * icon, so an insertion or reorder has to be made in all three alike.
 */
#include "photo/Adjust.h"

namespace duet {

Adjust::Adjust()
    : AdjustArray{"Brightness", "contrast",   "Exposure", "Warmth",
                  "Shaprness",  "Saturation", "hue",      "vignette"},
      adjustNotselectedArray{"ic_brightness", "ic_contrast",   "ic_exposure", "ic_warmth",
                             "ic_sharpness",  "ic_saturation", "ic_hue",      "ic_vignett"},
      adjustSelectedArray{"ic_brightness1", "ic_contrast1",   "ic_exposure1", "ic_warmth1",
                          "ic_sharpness1",  "ic_saturation1", "ic_hue1",      "ic_vignette"} {}

} // namespace duet
