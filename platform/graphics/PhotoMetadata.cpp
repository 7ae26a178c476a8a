#include "platform/graphics/PhotoMetadata.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/metadata/PhotoMetadataModule.h"

#include <mutex>

namespace duet {

namespace {

struct Module {
    decltype(duet_metadata_block)* block = nullptr;
    decltype(duet_metadata_capture_date)* captureDate = nullptr;
    decltype(duet_metadata_free)* release = nullptr;
    bool ok() const { return block && captureDate && release; }
};

SharedLibrary& library() {
    // Never destroyed: the library's scan reads capture dates on its queue up to the end.
    static SharedLibrary& opened = *new SharedLibrary{
        (Bundle::programDirectory().parent_path() / "lib" / "duet" / "libduet-photo-metadata.so")
            .string()};
    return opened;
}

// The module, or nothing with one console line for the process.
const Module* module() {
    static const Module found{
        reinterpret_cast<decltype(duet_metadata_block)*>(library().find("duet_metadata_block")),
        reinterpret_cast<decltype(duet_metadata_capture_date)*>(
            library().find("duet_metadata_capture_date")),
        reinterpret_cast<decltype(duet_metadata_free)*>(library().find("duet_metadata_free"))};
    static std::once_flag said;
    if (found.ok()) return &found;
    std::call_once(said, [] {
        console().line("Photo metadata is not kept: the metadata module cannot be opened (" +
                       library().error() + ")");
    });
    return nullptr;
}

} // namespace

bool keepsLocation() {
    return UserDefaults::standard().boolForKey("KeepLocation");
}

std::vector<uint8_t> keptExifBlock(const Image::ExifBlock& exif, bool keepLocation) {
    if (!exif || exif->empty()) return {};
    const Module* m = module();
    if (!m) return {};
    char error[256] = {};
    uint8_t* out = nullptr;
    size_t size = 0;
    if (m->block(exif->data(), exif->size(), keepLocation ? 1 : 0, &out, &size, error,
                 sizeof error)) {
        console().line(std::string("The photo's metadata is not kept: ") + error);
        return {};
    }
    std::vector<uint8_t> block(out, out + size);
    m->release(out);
    return block;
}

std::vector<uint8_t> withPhotoMetadata(std::vector<uint8_t> file, const Image::ExifBlock& exif,
                                       bool keepLocation) {
    if (file.empty() || sniffImageType(file) != ImageFileType::JPEG) return file;
    std::vector<uint8_t> block = keptExifBlock(exif, keepLocation);
    if (block.empty()) return file;
    std::vector<uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), block.begin(), block.end());
    return withJpegSegments(file, {{0xE1, std::move(payload)}});
}

std::optional<std::string> captureDate(const Image::ExifBlock& exif) {
    if (!exif || exif->empty()) return std::nullopt;
    const Module* m = module();
    char text[64] = {};
    if (!m || m->captureDate(exif->data(), exif->size(), text, sizeof text) != 0)
        return std::nullopt;
    return std::string(text);
}

} // namespace duet
