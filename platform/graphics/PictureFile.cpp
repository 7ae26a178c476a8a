#include "platform/graphics/PictureFile.h"

#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageHeader.h"

#include <string>

namespace duet {

namespace {

constexpr std::uint64_t kDefaultMegabytes = 512;
// Enough for a JPEG's header behind its Exif block in all but odd files.
constexpr std::size_t kHeaderBytes = 128 * 1024;

} // namespace

std::uint64_t pictureFileByteLimit() {
    static const std::uint64_t limit = [] {
        auto setting = UserDefaults::standard().objectForKey("MaxPictureFileMegabytes");
        std::uint64_t megabytes = kDefaultMegabytes;
        if (setting && setting->is_number_integer() && setting->get<int64_t>() > 0)
            megabytes = std::uint64_t(setting->get<int64_t>());
        return megabytes << 20;
    }();
    return limit;
}

Result<std::vector<uint8_t>> readPictureFile(const std::filesystem::path& path,
                                             std::uint64_t maxBytes) {
    return readFile(path, maxBytes);
}

Result<std::vector<uint8_t>> readCheckedPictureFile(const std::filesystem::path& path,
                                                    std::uint64_t maxPixels,
                                                    std::uint64_t maxBytes) {
    auto start = readFileStart(path, kHeaderBytes);
    if (!start) return start.error();
    if (auto header = readImageHeader(*start)) {
        if (uint64_t(header->width) * uint64_t(header->height) > maxPixels)
            return codecError(kImageCodecTooLarge, "a picture of " + std::to_string(header->width) +
                                                       " x " + std::to_string(header->height) +
                                                       " pixels exceeds the limit of " +
                                                       std::to_string(maxPixels) + " pixels");
    }
    if (start->size() < kHeaderBytes && start->size() <= maxBytes) return start;
    return readPictureFile(path, maxBytes);
}

} // namespace duet
