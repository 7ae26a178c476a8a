#include "platform/graphics/metadata/PhotoMetadataModule.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <string>

namespace {

// The fields a result keeps of the photo it was made from.
const char* const kKeptKeys[] = {
    "Exif.Image.Make",
    "Exif.Image.Model",
    "Exif.Image.DateTime",
    "Exif.Photo.DateTimeOriginal",
    "Exif.Photo.DateTimeDigitized",
    "Exif.Photo.SubSecTimeOriginal",
    "Exif.Photo.OffsetTimeOriginal",
    "Exif.Photo.LensMake",
    "Exif.Photo.LensModel",
    "Exif.Photo.LensSpecification",
    "Exif.Photo.LensSerialNumber",
};

void say(char* error, size_t size, const std::string& text) {
    if (!error || size == 0) return;
    std::strncpy(error, text.c_str(), size - 1);
    error[size - 1] = 0;
}

// exiv2 reports what it cannot read on standard error; the caller reports once instead.
void quiet() {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
}

Exiv2::ExifData decoded(const uint8_t* exif, size_t size) {
    Exiv2::ExifData data;
    if (size > 0) Exiv2::ExifParser::decode(data, exif, uint32_t(size));
    return data;
}

Exiv2::ExifData kept(const Exiv2::ExifData& source, bool keepLocation) {
    Exiv2::ExifData out;
    for (const char* key : kKeptKeys) {
        auto found = source.findKey(Exiv2::ExifKey(key));
        if (found != source.end()) out.add(*found);
    }
    if (keepLocation)
        for (const Exiv2::Exifdatum& datum : source)
            if (datum.groupName() == "GPSInfo") out.add(datum);
    // The pixels have been turned upright.
    out["Exif.Image.Orientation"] = uint16_t(1);
    return out;
}

} // namespace

extern "C" {

int duet_metadata_block(const uint8_t* exif, size_t exifSize, int keepLocation, uint8_t** out,
                        size_t* outSize, char* error, size_t errorSize) {
    quiet();
    try {
        Exiv2::ExifData fields = kept(decoded(exif, exifSize), keepLocation != 0);
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, fields);
        auto* bytes = static_cast<uint8_t*>(std::malloc(blob.empty() ? 1 : blob.size()));
        if (!bytes) {
            say(error, errorSize, "not enough memory");
            return 1;
        }
        std::copy(blob.begin(), blob.end(), bytes);
        *out = bytes;
        *outSize = blob.size();
        return 0;
    } catch (const std::exception& e) {
        say(error, errorSize, e.what());
        return 1;
    }
}

int duet_metadata_capture_date(const uint8_t* exif, size_t exifSize, char* out, size_t outSize) {
    quiet();
    try {
        Exiv2::ExifData data = decoded(exif, exifSize);
        for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Image.DateTime"}) {
            auto found = data.findKey(Exiv2::ExifKey(key));
            if (found == data.end()) continue;
            const std::string text = found->toString();
            if (text.size() < 19 || text.size() >= outSize) continue;
            std::memcpy(out, text.c_str(), text.size() + 1);
            return 0;
        }
    } catch (const std::exception&) {
    }
    return 1;
}

void duet_metadata_free(uint8_t* bytes) {
    std::free(bytes);
}
}
