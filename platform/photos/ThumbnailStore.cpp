#include "platform/photos/ThumbnailStore.h"

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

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

void ThumbnailStore::trim(std::uintmax_t byteBudget) const {
    if (folder_.empty()) return;
    struct Kept {
        fs::file_time_type written;
        std::uintmax_t bytes;
        fs::path path;
    };
    std::vector<Kept> kept;
    std::uintmax_t total = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        std::error_code one;
        if (!it->is_regular_file(one)) continue;
        Kept file{it->last_write_time(one), it->file_size(one), it->path()};
        if (one) continue;
        total += file.bytes;
        kept.push_back(std::move(file));
    }
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.written < b.written; });
    for (auto it = kept.begin(); total > byteBudget && it != kept.end(); ++it) {
        std::error_code gone;
        if (fs::remove(it->path, gone)) total -= it->bytes;
    }
}

} // namespace duet
