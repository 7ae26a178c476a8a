#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace duet {

// A picture held as JPEG bytes and decoded only when it is first drawn. A writer that has just
// encoded a picture can hand it on this way: a caller that only stores the file never pays
// for the decode, and the bytes it stores are the ones the picture shows.
class JpegDataSource : public ImageSource {
public:
    // Nothing when the bytes do not start a JPEG the decoder accepts. Pixels are taken as
    // stored: the bytes are our own encoder's, which writes no Exif orientation.
    static std::shared_ptr<const JpegDataSource>
    make(std::shared_ptr<const std::vector<uint8_t>> bytes);

    Rect extent() const override;
    std::optional<Bitmap> render(const Rect& region) const override;
    const std::vector<uint8_t>& bytes() const { return *bytes_; }

    JpegDataSource(std::shared_ptr<const std::vector<uint8_t>> bytes, int width, int height);

private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int width_, height_;
};

// The JPEG bytes behind a picture made from a JpegDataSource; nullptr for any other picture.
std::shared_ptr<const std::vector<uint8_t>> jpegDataOf(const Image& image);

} // namespace duet
