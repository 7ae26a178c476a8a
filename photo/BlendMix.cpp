/*
 * Decides which blend rows may be mixed from two ready pictures, rows 0 to 14 and 17, and wraps
 * such a mix as a lazy picture.
 */
#include "photo/BlendMix.h"

#include "photo/MixedPicture.h"

namespace duet {

bool blendIsLinearInAlpha(int index) {
    return index >= 0 && index <= 17 && index != 15 && index != 16;
}

ImagePtr mixImages(const ImagePtr& at0, const ImagePtr& at1, double alpha) {
    return MixedPicture::make(at0, at1, alpha);
}

} // namespace duet
