#include "platform/photos/ThumbnailStore.h"

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <cctype>
#include <string>

namespace fs = std::filesystem;

namespace duet {

namespace {

constexpr double kQuality = 0.9;

// The identifier as it may stand in a file name: letters, digits and dashes.
std::string fileSafe(const std::string& identifier) {
    std::string safe = identifier;
    for (char& c : safe)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
    return safe;
}

} // namespace

ThumbnailStore::ThumbnailStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path ThumbnailStore::fileFor(const ThumbnailCache::Key& key) const {
    return folder_ / (fileSafe(key.identifier) + "-" + std::to_string(key.size.width) + "x" +
                      std::to_string(key.size.height) + "-" + std::to_string(int(key.mode)) + "-" +
                      std::to_string(key.modificationTime) + ".jpg");
}

ImagePtr ThumbnailStore::find(const ThumbnailCache::Key& key) const {
    if (folder_.empty()) return nullptr;
    std::error_code error;
    const fs::path file = fileFor(key);
    if (!fs::exists(file, error)) return nullptr;
    auto decoded = decodeImageFile(file);
    if (!decoded) return nullptr;
    return Image::make(std::move(decoded->bitmap));
}

void ThumbnailStore::insert(const ThumbnailCache::Key& key, const Image& image) const {
    if (folder_.empty()) return;
    auto pixels = image.bitmap();
    if (!pixels || pixels->isEmpty() || image.orientation() != ImageOrientation::Up ||
        int64_t(pixels->width()) * pixels->height() > kMaxPixels || !pixels->isOpaque())
        return;
    auto bytes = encodeJPEG(*pixels, kQuality);
    if (!bytes) return;
    std::error_code error;
    fs::create_directories(folder_, error);
    (void)writeFileAtomically(fileFor(key), *bytes);
}

} // namespace duet
