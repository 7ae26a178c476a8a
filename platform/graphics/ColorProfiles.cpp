#include "platform/graphics/ColorProfiles.h"

#include "platform/base/Console.h"
#include "platform/base/ParallelFor.h"
#include "platform/graphics/CodecSupport.h"

#include <algorithm>
#include <lcms2.h>
#include <memory>
#include <new>
#include <vector>

namespace duet {

namespace {

constexpr int kPixelsPerChunk = 64 * 1024;

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Error profileError(const std::string& why) {
    return Error{"ColorProfile", 1, why};
}

// A transform from the embedded profile to sRGB, or why there is none. Made without a cache
// so that the pool's threads may all use it at once.
Result<Transform> transformFrom(std::span<const uint8_t> bytes, cmsColorSpaceSignature space,
                                cmsUInt32Number inputFormat, cmsUInt32Number flags) {
    Profile input(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (!input) return profileError("the colour profile is damaged");
    if (cmsGetColorSpace(input.get()) != space)
        return profileError("the colour profile does not describe the picture's colours");
    Profile output(cmsCreate_sRGBProfile());
    Transform transform(cmsCreateTransform(input.get(), inputFormat, output.get(), TYPE_RGBA_8,
                                           INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | flags));
    if (!transform) return profileError("the colour profile cannot be applied");
    return transform;
}

void inChunks(int height, int width, const std::function<void(int, int)>& rows) {
    parallelFor(0, height, std::max(1, kPixelsPerChunk / std::max(1, width)), rows);
}

} // namespace

std::span<const uint8_t> srgbProfile() {
    // Never destroyed: the pool's decoders compare against it while the process exits.
    static const std::vector<uint8_t>& bytes = *new std::vector<uint8_t>([] {
        Profile profile(cmsCreate_sRGBProfile());
        cmsUInt32Number size = 0;
        if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size))
            return std::vector<uint8_t>{};
        std::vector<uint8_t> saved(size);
        if (!cmsSaveProfileToMem(profile.get(), saved.data(), &size)) return std::vector<uint8_t>{};
        saved.resize(size);
        // Little CMS stamps the profile with the time it was made; a fixed date keeps the files
        // we write the same from run to run. The profile ID (an MD5 that would cover the date)
        // is left unset, which the ICC format allows.
        if (saved.size() >= 100) {
            static constexpr uint8_t kDate[12] = {0x07, 0xE8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
            std::copy(std::begin(kDate), std::end(kDate), saved.begin() + 24);
            std::fill(saved.begin() + 84, saved.begin() + 100, uint8_t(0));
        }
        return saved;
    }());
    return bytes;
}

Status convertToSrgb(Bitmap& rgba, std::span<const uint8_t> profile) {
    if (rgba.format() != PixelFormat::RGBA8Premultiplied)
        return profileError("only RGBA pictures are converted");
    const auto own = srgbProfile();
    if (std::equal(profile.begin(), profile.end(), own.begin(), own.end())) return success();
    auto transform = transformFrom(profile, cmsSigRgbData, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA);
    if (!transform) return transform.error();
    void* t = transform->get();
    const int width = rgba.width();
    inChunks(rgba.height(), width, [&](int first, int end) {
        std::vector<uint8_t> straight(size_t(width) * 4);
        for (int y = first; y < end; ++y) {
            uint8_t* row = rgba.row(y);
            // The profile describes colours, not colours weighted by coverage.
            unpremultiplyRow(row, straight.data(), width);
            cmsDoTransform(t, straight.data(), row, cmsUInt32Number(width));
            premultiplyRow(row, width);
        }
    });
    return success();
}

void applyColorProfile(Bitmap& rgba, std::span<const uint8_t> profile) {
    if (profile.empty()) return;
    if (Status s = convertToSrgb(rgba, profile); !s)
        console().line("The picture's colour profile is not used (" + s.error().description +
                       "); its colours are read as sRGB");
}

Result<Bitmap> cmykToSrgb(const Bitmap& cmyk, std::span<const uint8_t> profile) {
    auto transform = transformFrom(profile, cmsSigCmykData, TYPE_CMYK_8, 0);
    if (!transform) return transform.error();
    auto rgba = allocateBitmap("CMYK", cmyk.width(), cmyk.height());
    if (!rgba) return rgba.error();
    void* t = transform->get();
    const int width = cmyk.width();
    inChunks(cmyk.height(), width, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint8_t* out = rgba->row(y);
            cmsDoTransform(t, cmyk.row(y), out, cmsUInt32Number(width));
            for (int x = 0; x < width; ++x)
                out[4 * x + 3] = 255;
        }
    });
    return std::move(*rgba);
}

} // namespace duet
