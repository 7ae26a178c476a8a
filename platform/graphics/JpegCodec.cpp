#include "platform/graphics/JpegCodec.h"

#include "platform/base/Console.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/JpegSegment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <turbojpeg.h>

namespace duet {

namespace {

constexpr uint8_t kApp14 = 0xEE;
struct TurboJpegDestroyer {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegDestroyer>;

std::string turboJpegMessage(tjhandle handle) {
    return tjGetErrorStr2(handle);
}

// Compressed data never holds FF D9 (a data byte FF is always followed by 00), so the
// end-of-image marker after the first scan header shows the file arrived whole.
bool hasEndOfImage(std::span<const uint8_t> bytes) {
    std::vector<JpegSegment> segments = jpegHeaderSegments(bytes);
    if (segments.empty() || segments.back().marker != kStartOfScan) return false;
    const uint8_t* scan = segments.back().payload.data() + segments.back().payload.size();
    const uint8_t* end = bytes.data() + bytes.size();
    static constexpr uint8_t kEndOfImage[] = {0xFF, 0xD9};
    return std::search(scan, end, kEndOfImage, kEndOfImage + 2) != end;
}

// libjpeg only warns when the data runs out and fills the rest of the picture with grey;
// a half-grey photo is worse than an error, so running out counts as corruption. TurboJPEG
// keeps the text of the first warning only, which may be another one, hence the look for
// the end marker as well. Other warnings (stray bytes between markers and the like) leave
// a usable picture.
Status checkTurboJpeg(tjhandle handle, int status, std::span<const uint8_t> bytes) {
    if (status == 0) return success();
    std::string message = turboJpegMessage(handle);
    if (tjGetErrorCode(handle) == TJERR_WARNING) {
        bool ranOut = message.find("Premature end of JPEG file") != std::string::npos;
        if (!ranOut && hasEndOfImage(bytes)) {
            // The picture decodes, perhaps with a damaged stretch; the user should know.
            console().warning("JPEG data is damaged, the picture shows what decodes: " + message);
            return success();
        }
        if (!ranOut) message = "the data ends before the end-of-image marker";
    }
    return codecError(kImageCodecCorrupt, "JPEG data cannot be decoded: " + message);
}

// Photoshop stores CMYK inverted (255 = no ink) and marks such files with an Adobe APP14
// segment; every common reader inverts when it sees that segment, and so do we.
bool hasAdobeMarker(std::span<const uint8_t> bytes) {
    static constexpr char kAdobe[] = "Adobe";
    for (const JpegSegment& segment : jpegHeaderSegments(bytes))
        if (segment.marker == kApp14 && segment.payload.size() >= 5 &&
            std::memcmp(segment.payload.data(), kAdobe, 5) == 0)
            return true;
    return false;
}

void invertComponents(Bitmap& cmyk) {
    size_t rowBytes = size_t(cmyk.width()) * 4;
    for (int y = 0; y < cmyk.height(); ++y) {
        uint8_t* p = cmyk.row(y);
        for (size_t i = 0; i < rowBytes; ++i)
            p[i] = uint8_t(255 - p[i]);
    }
}

Status decompress(tjhandle handle, std::span<const uint8_t> bytes, Bitmap& into, int pixelFormat) {
    int status =
        tjDecompress2(handle, bytes.data(), (unsigned long)bytes.size(), into.data(), into.width(),
                      int(into.stride()), into.height(), pixelFormat, TJFLAG_ACCURATEDCT);
    return checkTurboJpeg(handle, status, bytes);
}

Result<Bitmap> decodeCmyk(tjhandle handle, std::span<const uint8_t> bytes, int width, int height,
                          std::span<const uint8_t> profile) {
    auto cmyk = allocateBitmap(kJpegFormat, width, height, PixelFormat::CMYK8);
    if (!cmyk) return cmyk.error();
    if (auto status = decompress(handle, bytes, *cmyk, TJPF_CMYK); !status) return status.error();
    if (hasAdobeMarker(bytes)) invertComponents(*cmyk);
    // The profile says what the inks look like; without one (or with a broken one) the
    // plain device formula is all there is.
    if (!profile.empty()) {
        auto converted = cmykToSrgb(*cmyk, profile);
        if (converted) return std::move(*converted);
        console().line("The JPEG's CMYK colour profile is not used: " +
                       converted.error().description);
    }
    try {
        Bitmap rgba = cmyk->toRGBA();
        rgba.setColorSpace(ColorSpace::SRGB);
        return rgba;
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecTooLarge, "not enough memory to convert a CMYK JPEG");
    }
}

Result<Bitmap> decodeRgba(tjhandle handle, std::span<const uint8_t> bytes, int width, int height) {
    auto rgba = allocateBitmap(kJpegFormat, width, height);
    if (!rgba) return rgba.error();
    if (auto status = decompress(handle, bytes, *rgba, TJPF_RGBA); !status) return status.error();
    return rgba;
}

// What TurboJPEG reads for each of our pixel formats. Premultiplied RGBA simply loses its
// alpha byte: the colour is already weighted by it, so transparent areas come out black,
// as they do from the phone's encoder.
int turboJpegPixelFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8Premultiplied:
        return TJPF_RGBX;
    case PixelFormat::RGB8:
        return TJPF_RGB;
    case PixelFormat::CMYK8:
        return TJPF_CMYK;
    }
    return TJPF_RGBX;
}

} // namespace

int jpegQuality(double quality) {
    double q = std::isnan(quality) ? 0.0 : std::clamp(quality, 0.0, 1.0);
    return std::max(1, int(std::lround(q * 100)));
}

Result<DecodedImage> decodeJPEG(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    TurboJpeg handle(tjInitDecompress());
    if (!handle) return codecError(kImageCodecCorrupt, "the JPEG decoder cannot start");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    int status = tjDecompressHeader3(handle.get(), bytes.data(), (unsigned long)bytes.size(),
                                     &width, &height, &subsampling, &colorspace);
    if (auto checked = checkTurboJpeg(handle.get(), status, bytes); !checked)
        return checked.error();
    if (auto size = checkPictureSize(kJpegFormat, width, height, options); !size)
        return size.error();

    bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    std::vector<uint8_t> profile = jpegIccProfile(bytes);
    auto pixels = cmyk ? decodeCmyk(handle.get(), bytes, width, height, profile)
                       : decodeRgba(handle.get(), bytes, width, height);
    if (!pixels) return pixels.error();
    // A CMYK profile has been used up; an RGB one is applied with every other format's.
    return DecodedImage{std::move(*pixels), ExifReader::orientationOfJpeg(bytes),
                        cmyk ? std::vector<uint8_t>{} : std::move(profile), jpegExifBlock(bytes)};
}

Result<std::vector<uint8_t>> encodeJPEG(const Bitmap& bitmap, double quality) {
    if (auto status = checkEncodable(kJpegFormat, bitmap); !status) return status.error();
    TurboJpeg handle(tjInitCompress());
    if (!handle) return codecError(kImageCodecEncodeFailed, "the JPEG encoder cannot start");

    const Bitmap* source = &bitmap;
    Bitmap inverted;
    if (bitmap.format() == PixelFormat::CMYK8) {
        // Written the Adobe way (see hasAdobeMarker), since TurboJPEG always adds the marker.
        inverted = bitmap;
        invertComponents(inverted);
        source = &inverted;
    }
    int q = jpegQuality(quality);
    int subsampling = q >= kJpegFullChromaQuality ? TJSAMP_444 : TJSAMP_420;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int status = tjCompress2(handle.get(), source->data(), source->width(), int(source->stride()),
                             source->height(), turboJpegPixelFormat(source->format()), &jpeg, &size,
                             subsampling, q, TJFLAG_ACCURATEDCT);
    std::unique_ptr<unsigned char, decltype(&tjFree)> owned(jpeg, &tjFree);
    if (status != 0)
        return codecError(kImageCodecEncodeFailed,
                          "JPEG encoding failed: " + turboJpegMessage(handle.get()));
    // Our RGB pixels are sRGB, and the file says so; CMYK goes out as device ink.
    if (bitmap.format() == PixelFormat::CMYK8) return std::vector<uint8_t>(jpeg, jpeg + size);
    return withJpegSegments({jpeg, size}, iccProfileSegments(srgbProfile()));
}

} // namespace duet
