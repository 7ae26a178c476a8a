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
    decltype(duet_metadata_write)* write = nullptr;
    decltype(duet_metadata_block)* block = nullptr;
    decltype(duet_metadata_capture_date)* captureDate = nullptr;
    decltype(duet_metadata_free)* release = nullptr;
    bool ok() const { return write && block && captureDate && release; }
};

SharedLibrary& library() {
    static SharedLibrary opened{
        (Bundle::programDirectory().parent_path() / "lib" / "duet" / "libduet-photo-metadata.so")
            .string()};
    return opened;
}

// The module, or nothing with one console line for the process.
const Module* module() {
    static const Module found{
        reinterpret_cast<decltype(duet_metadata_write)*>(library().find("duet_metadata_write")),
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

namespace {

// Puts exiv2's rewritten file in place of the one it was made from. The encoders reserve room
// for the whole picture, so this is a copy into memory the process already holds rather than
// a third file beside the two; a larger file is built aside first so that a failure leaves
// the original whole.
int replaceFile(const uint8_t* bytes, size_t size, void* context) {
    auto& file = *static_cast<std::vector<uint8_t>*>(context);
    try {
        if (size <= file.capacity()) {
            file.assign(bytes, bytes + size);
        } else {
            std::vector<uint8_t> grown(bytes, bytes + size);
            file.swap(grown);
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

} // namespace

std::vector<uint8_t> withPhotoMetadata(std::vector<uint8_t> file, const Image::ExifBlock& exif,
                                       bool keepLocation) {
    if (!exif || exif->empty() || file.empty()) return file;
    const Module* m = module();
    if (!m) return file;
    char error[256] = {};
    // A JPEG gets the new block as its APP1 segment in one pass; exiv2 rewrites a TIFF whole.
    if (sniffImageType(file) != ImageFileType::JPEG) {
        if (m->write(exif->data(), exif->size(), file.data(), file.size(), keepLocation ? 1 : 0,
                     replaceFile, &file, error, sizeof error))
            console().line(std::string("The photo's metadata is not kept: ") + error);
        return file;
    }
    uint8_t* out = nullptr;
    size_t size = 0;
    if (m->block(exif->data(), exif->size(), keepLocation ? 1 : 0, &out, &size, error,
                 sizeof error)) {
        console().line(std::string("The photo's metadata is not kept: ") + error);
        return file;
    }
    std::vector<uint8_t> payload{'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), out, out + size);
    m->release(out);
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
