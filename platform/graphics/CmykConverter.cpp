#include "platform/graphics/CmykConverter.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/ParallelFor.h"
#include "platform/base/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <lcms2.h>
#include <mutex>
#include <optional>

namespace duet {

namespace {

constexpr const char* profileSetting = "CMYKProfile";
// About this many pixels per chunk: enough to amortise the hand-off, small enough to share
// a picture between the cores evenly.
constexpr int pixelsPerChunk = 64 * 1024;

void warnDeviceConversionOnce() {
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true)) console().line("CMYK profile not found, using device conversion");
}

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

std::string describe(cmsHPROFILE profile) {
    char text[256] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    std::string description(text);
    return description.empty() ? "CMYK" : description;
}

// One row as packed RGB the way it shows on white paper: premultiplied colour plus the
// paper showing through where the picture is not opaque.
void packRowOntoWhite(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        unsigned paper = 255u - in[4 * x + 3];
        for (int c = 0; c < 3; ++c)
            out[3 * x + c] = uint8_t(std::min(255u, in[4 * x + c] + paper));
    }
}

// The packed RGB row the conversion reads: an RGB bitmap's own row, else one made in
// scratch. lcms2 converts packed RGB about a third faster than RGBA with a skipped byte.
const uint8_t* packedRgbRow(const Bitmap& source, int y, std::vector<uint8_t>& scratch) {
    if (source.format() == PixelFormat::RGB8) return source.row(y);
    scratch.resize(size_t(source.width()) * 3);
    packRowOntoWhite(source.row(y), scratch.data(), source.width());
    return scratch.data();
}

void deviceConvertRow(const uint8_t* rgb, uint8_t* cmyk, int width) {
    for (int x = 0; x < width; ++x) {
        uint8_t c = uint8_t(255 - rgb[3 * x]);
        uint8_t m = uint8_t(255 - rgb[3 * x + 1]);
        uint8_t y = uint8_t(255 - rgb[3 * x + 2]);
        uint8_t k = std::min({c, m, y});
        cmyk[4 * x] = uint8_t(c - k);
        cmyk[4 * x + 1] = uint8_t(m - k);
        cmyk[4 * x + 2] = uint8_t(y - k);
        cmyk[4 * x + 3] = k;
    }
}

} // namespace

std::filesystem::path CmykConverter::defaultProfilePath() {
    return "/usr/share/color/icc/ghostscript/default_cmyk.icc";
}

std::shared_ptr<const CmykConverter> CmykConverter::standard() {
    // Never destroyed: an export on a worker may ask for it while the process exits.
    static std::mutex& mutex = *new std::mutex;
    static std::filesystem::path& cachedPath = *new std::filesystem::path;
    static std::shared_ptr<const CmykConverter>& cached = *new std::shared_ptr<const CmykConverter>;

    std::optional<std::string> setting = UserDefaults::standard().stringForKey(profileSetting);
    std::filesystem::path path =
        setting && !setting->empty() ? std::filesystem::path(*setting) : defaultProfilePath();
    std::lock_guard lock(mutex);
    if (!cached || path != cachedPath) {
        cached = std::make_shared<const CmykConverter>(path);
        cachedPath = path;
    }
    return cached;
}

CmykConverter::CmykConverter(const std::filesystem::path& profilePath) {
    loadProfile(profilePath);
    if (!transform_) warnDeviceConversionOnce();
}

CmykConverter::~CmykConverter() {
    if (transform_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
}

void CmykConverter::loadProfile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return; // readFile throws on a folder
    auto bytes = readFile(path);
    if (!bytes || bytes->empty()) return;
    ProfileHandle output(cmsOpenProfileFromMem(bytes->data(), cmsUInt32Number(bytes->size())));
    if (!output || cmsGetColorSpace(static_cast<cmsHPROFILE>(output.get())) != cmsSigCmykData)
        return;
    ProfileHandle input(cmsCreate_sRGBProfile());
    // NOCACHE keeps the transform free of per-call state, so the row chunks can share it;
    // lcms2 still precalculates its 8-bit lookup table for this pair.
    transform_ = cmsCreateTransform(static_cast<cmsHPROFILE>(input.get()), TYPE_RGB_8,
                                    static_cast<cmsHPROFILE>(output.get()), TYPE_CMYK_8,
                                    INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (!transform_) return;
    description_ = describe(static_cast<cmsHPROFILE>(output.get()));
    profileBytes_ = std::move(bytes.value());
}

Bitmap CmykConverter::convert(const Bitmap& source) const {
    if (source.isEmpty()) return {};
    if (source.format() == PixelFormat::CMYK8) return source;
    Bitmap target(source.width(), source.height(), PixelFormat::CMYK8, ColorSpace::DeviceCMYK);
    int grain = std::max(1, pixelsPerChunk / source.width());
    parallelFor(0, source.height(), grain,
                [&](int first, int end) { convertRows(source, target, first, end); });
    return target;
}

void CmykConverter::convertRows(const Bitmap& source, Bitmap& target, int firstRow,
                                int endRow) const {
    std::vector<uint8_t> scratch;
    int width = source.width();
    for (int y = firstRow; y < endRow; ++y) {
        const uint8_t* rgb = packedRgbRow(source, y, scratch);
        if (transform_)
            cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), rgb, target.row(y),
                           cmsUInt32Number(width));
        else
            deviceConvertRow(rgb, target.row(y), width);
    }
}

} // namespace duet
