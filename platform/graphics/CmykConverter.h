#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace duet {

// Turns sRGB pictures into print-ready CMYK through an ICC output profile (perceptual
// intent). Without a usable profile it falls back to the plain device formula with full
// black generation, and says so once per process on the console.
class CmykConverter {
public:
    // The converter for the profile the "CMYKProfile" setting names, else the system's
    // default CMYK profile. Shared for the process; made again when the setting changes.
    static std::shared_ptr<const CmykConverter> standard();
    static std::filesystem::path defaultProfilePath();

    // Loads the profile at path; any failure leaves the device conversion in use.
    explicit CmykConverter(const std::filesystem::path& profilePath);
    ~CmykConverter();
    CmykConverter(const CmykConverter&) = delete;
    CmykConverter& operator=(const CmykConverter&) = delete;

    bool usesProfile() const { return transform_ != nullptr; }
    // The profile file's bytes, for embedding as a print output intent; empty without one.
    std::span<const uint8_t> profileBytes() const { return profileBytes_; }
    // The profile's own description, or "DeviceCMYK" for the device conversion.
    const std::string& profileDescription() const { return description_; }

    // Premultiplied RGBA (composited onto white paper on the way) or RGB in, CMYK8 out in
    // DeviceCMYK. A CMYK bitmap is returned as it is; an empty bitmap gives an empty one.
    Bitmap convert(const Bitmap& source) const;

private:
    void loadProfile(const std::filesystem::path& path);
    void convertRows(const Bitmap& source, Bitmap& target, int firstRow, int endRow) const;

    std::vector<uint8_t> profileBytes_;
    std::string description_ = "DeviceCMYK";
    // cmsHTRANSFORM; created with cmsFLAGS_NOCACHE so every thread may use it at once.
    void* transform_ = nullptr;
};

} // namespace duet
