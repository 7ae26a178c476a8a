#pragma once

#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>

namespace duet {

// The mix of two pictures, (1 − a)·at0 + a·at1 component by component and rounded, as a
// picture that is made when it is first drawn. A slider frame hands it to its layer at once;
// a screen that keeps both ends in its own pixel layout mixes those with mixRows instead,
// which gives the same values, since every component is mixed alike.
class MixedPicture : public ImageSource {
public:
    // The mix at at1's scale, upright; nothing when the pictures have no pixels or differ
    // in pixel size or layout.
    static ImagePtr make(const ImagePtr& at0, const ImagePtr& at1, double alpha);

    MixedPicture(ImagePtr at0, ImagePtr at1, double alpha);

    Rect extent() const override;
    std::optional<Bitmap> render(const Rect& region) const override;

    const ImagePtr& at0() const { return at0_; }
    const ImagePtr& at1() const { return at1_; }

    // Mixes `bytes` bytes of one row of each end into `out`.
    void mixRow(const uint8_t* p0, const uint8_t* p1, uint8_t* out, size_t bytes) const;
    // Mixes `rows` rows of `rowBytes` bytes from two buffers into a third, split over the
    // pool, as render does.
    void mixRows(const uint8_t* p0, size_t stride0, const uint8_t* p1, size_t stride1, uint8_t* out,
                 size_t strideOut, size_t rowBytes, int rows) const;

private:
    ImagePtr at0_, at1_;
    uint16_t w0_, w1_; // the ends' weights in 1/256ths
};

} // namespace duet
