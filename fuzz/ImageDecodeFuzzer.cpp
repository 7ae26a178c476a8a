// The picture decoders (JPEG, PNG, TIFF, chosen by the data's first bytes) and the JPEG
// start check the library scan uses, under a pixel limit. The limit is lower than the app's
// so that each run stays fast; what it guards is the same code.
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegStartCheck.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    duet::DecodeOptions options;
    options.maxPixels = 4'000'000;
    auto decoded = duet::decodeImage(bytes, options);
    if (decoded) {
        const duet::Bitmap& b = decoded->bitmap;
        if (b.isEmpty() || uint64_t(b.width()) * uint64_t(b.height()) > options.maxPixels)
            std::abort();
    }
    (void)duet::checkJpegStart(bytes);
    return 0;
}
