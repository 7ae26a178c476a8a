#include "platform/graphics/WebpCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/OptionalCodecLibrary.h"

#include <algorithm>
#include <cstring>
#include <webp/decode.h>

namespace duet {

namespace {

struct WebPFunctions {
    decltype(WebPGetFeaturesInternal)* getFeatures = nullptr;
    decltype(WebPDecodeRGBAInto)* decodeInto = nullptr;
    bool ok() const { return getFeatures && decodeInto; }
};

DUET_OPTIONAL_CODEC_LIBRARY(webp, "WebP", "libwebp.so.7")

const WebPFunctions& webpFunctions() {
    static const WebPFunctions found{
        webp().function<decltype(WebPGetFeaturesInternal)>("WebPGetFeaturesInternal"),
        webp().function<decltype(WebPDecodeRGBAInto)>("WebPDecodeRGBAInto")};
    return found;
}

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A chunk of an extended WebP (ICCP, EXIF), read from the RIFF chunks directly: walking them
// with bounds checks is shorter than opening libwebpdemux for it.
std::vector<uint8_t> chunk(std::span<const uint8_t> bytes, const char* type) {
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = littleEndian32(bytes.data() + at + 4);
        if (size > bytes.size() - at - 8) break;
        if (std::memcmp(bytes.data() + at, type, 4) == 0)
            return {bytes.begin() + long(at + 8), bytes.begin() + long(at + 8 + size)};
        at += 8 + size + (size & 1);
    }
    return {};
}

// Some writers keep the JPEG segment's "Exif\0\0" tag in front of the TIFF structure.
std::vector<uint8_t> exifBlock(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> exif = chunk(bytes, "EXIF");
    if (exif.size() > 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0)
        exif.erase(exif.begin(), exif.begin() + 6);
    return exif;
}

} // namespace

bool isWebP(std::span<const uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

Result<DecodedImage> decodeWebP(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    const WebPFunctions& f = webpFunctions();
    if (!f.ok()) return webp().missing();
    WebPBitstreamFeatures features{};
    if (f.getFeatures(bytes.data(), bytes.size(), &features, WEBP_DECODER_ABI_VERSION) !=
        VP8_STATUS_OK)
        return codecError(kImageCodecCorrupt, "the WebP header cannot be read");
    if (Status s = checkPictureSize("WebP", features.width, features.height, options); !s)
        return s.error();
    auto bitmap = allocateBitmap("WebP", features.width, features.height);
    if (!bitmap) return bitmap.error();
    const size_t stride = bitmap->stride();
    if (!f.decodeInto(bytes.data(), bytes.size(), bitmap->row(0), stride * size_t(features.height),
                      int(stride)))
        return codecError(kImageCodecCorrupt, "the WebP data is truncated or damaged");
    for (int y = 0; y < bitmap->height(); ++y)
        premultiplyRow(bitmap->row(y), bitmap->width());
    return DecodedImage{std::move(*bitmap), ImageOrientation::Up, chunk(bytes, "ICCP"),
                        exifBlock(bytes)};
}

} // namespace duet
