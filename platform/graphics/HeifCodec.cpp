#include "platform/graphics/HeifCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/OptionalCodecLibrary.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <string_view>

namespace duet {

namespace {

DUET_OPTIONAL_CODEC_LIBRARY(heif, "HEIF", "libheif.so.1")

#define DUET_HEIF_FUNCTION(name) decltype(::name)* name = heif().function<decltype(::name)>(#name)

struct HeifFunctions {
    DUET_HEIF_FUNCTION(heif_context_alloc);
    DUET_HEIF_FUNCTION(heif_context_free);
    DUET_HEIF_FUNCTION(heif_context_read_from_memory_without_copy);
    DUET_HEIF_FUNCTION(heif_context_get_primary_image_handle);
    DUET_HEIF_FUNCTION(heif_image_handle_release);
    DUET_HEIF_FUNCTION(heif_image_handle_get_width);
    DUET_HEIF_FUNCTION(heif_image_handle_get_height);
    DUET_HEIF_FUNCTION(heif_image_handle_get_raw_color_profile_size);
    DUET_HEIF_FUNCTION(heif_image_handle_get_raw_color_profile);
    DUET_HEIF_FUNCTION(heif_image_handle_get_list_of_metadata_block_IDs);
    DUET_HEIF_FUNCTION(heif_image_handle_get_metadata_size);
    DUET_HEIF_FUNCTION(heif_image_handle_get_metadata);
    DUET_HEIF_FUNCTION(heif_decode_image);
    DUET_HEIF_FUNCTION(heif_image_get_width);
    DUET_HEIF_FUNCTION(heif_image_get_height);
    DUET_HEIF_FUNCTION(heif_image_get_plane_readonly);
    DUET_HEIF_FUNCTION(heif_image_release);

    bool ok() const {
        return heif_context_alloc && heif_context_free &&
               heif_context_read_from_memory_without_copy &&
               heif_context_get_primary_image_handle && heif_image_handle_release &&
               heif_image_handle_get_width && heif_image_handle_get_height &&
               heif_image_handle_get_raw_color_profile_size &&
               heif_image_handle_get_raw_color_profile &&
               heif_image_handle_get_list_of_metadata_block_IDs &&
               heif_image_handle_get_metadata_size && heif_image_handle_get_metadata &&
               heif_decode_image && heif_image_get_width && heif_image_get_height &&
               heif_image_get_plane_readonly && heif_image_release;
    }
};

#undef DUET_HEIF_FUNCTION

const HeifFunctions& heifFunctions() {
    static const HeifFunctions found = [] {
        // Started once for the process, so that decoders built as plugins are loaded.
        if (auto* init = heif().function<decltype(::heif_init)>("heif_init")) init(nullptr);
        return HeifFunctions{};
    }();
    return found;
}

Error corrupt(const heif_error& error) {
    return codecError(kImageCodecCorrupt, std::string("the HEIF data cannot be decoded: ") +
                                              (error.message ? error.message : "unknown error"));
}

std::vector<uint8_t> iccProfile(const HeifFunctions& f, const heif_image_handle* handle) {
    const size_t size = f.heif_image_handle_get_raw_color_profile_size(handle);
    std::vector<uint8_t> profile(size);
    if (size == 0 ||
        f.heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return {};
    return profile;
}

// The Exif item: four bytes giving the offset of the TIFF structure, then the block.
std::vector<uint8_t> exifBlock(const HeifFunctions& f, const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (f.heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
    const size_t size = f.heif_image_handle_get_metadata_size(handle, id);
    if (size < 4) return {};
    std::vector<uint8_t> item(size);
    if (f.heif_image_handle_get_metadata(handle, id, item.data()).code != heif_error_Ok) return {};
    const size_t offset =
        size_t(item[0]) << 24 | size_t(item[1]) << 16 | size_t(item[2]) << 8 | item[3];
    if (offset > size - 4) return {};
    return {item.begin() + long(4 + offset), item.end()};
}

} // namespace

bool isHeif(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0) return false;
    const size_t boxSize =
        size_t(bytes[0]) << 24 | size_t(bytes[1]) << 16 | size_t(bytes[2]) << 8 | size_t(bytes[3]);
    const size_t end = std::min(bytes.size(), std::max<size_t>(boxSize, 12));
    // The major brand, then the compatible brands after the minor version.
    for (size_t at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + at), 4);
        for (std::string_view still : {"heic", "heix", "heim", "heis", "mif1", "avif"})
            if (brand == still) return true;
    }
    return false;
}

Result<DecodedImage> decodeHEIF(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    const HeifFunctions& f = heifFunctions();
    if (!f.ok()) return heif().missing();
    std::unique_ptr<heif_context, decltype(f.heif_context_free)> context(f.heif_context_alloc(),
                                                                         f.heif_context_free);
    if (!context) return codecError(kImageCodecCorrupt, "libheif could not start");
    if (heif_error e = f.heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                                    bytes.size(), nullptr);
        e.code != heif_error_Ok)
        return corrupt(e);
    heif_image_handle* rawHandle = nullptr;
    if (heif_error e = f.heif_context_get_primary_image_handle(context.get(), &rawHandle);
        e.code != heif_error_Ok)
        return corrupt(e);
    std::unique_ptr<heif_image_handle, decltype(f.heif_image_handle_release)> handle(
        rawHandle, f.heif_image_handle_release);
    // The stored size is checked before libheif takes memory for the pixels.
    if (Status s = checkPictureSize("HEIF", f.heif_image_handle_get_width(handle.get()),
                                    f.heif_image_handle_get_height(handle.get()), options);
        !s)
        return s.error();
    heif_image* rawImage = nullptr;
    if (heif_error e = f.heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                                           heif_chroma_interleaved_RGBA, nullptr);
        e.code != heif_error_Ok)
        return corrupt(e);
    std::unique_ptr<heif_image, decltype(f.heif_image_release)> image(rawImage,
                                                                      f.heif_image_release);
    // Turned upright, the picture may have another size than the stored one.
    const int w = f.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = f.heif_image_get_height(image.get(), heif_channel_interleaved);
    if (Status s = checkPictureSize("HEIF", w, h, options); !s) return s.error();
    int stride = 0;
    const uint8_t* plane =
        f.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || stride < 4 * w) return codecError(kImageCodecCorrupt, "the HEIF has no pixels");
    auto bitmap = allocateBitmap("HEIF", w, h);
    if (!bitmap) return bitmap.error();
    for (int y = 0; y < h; ++y) {
        std::memcpy(bitmap->row(y), plane + size_t(stride) * size_t(y), size_t(4 * w));
        premultiplyRow(bitmap->row(y), w);
    }
    return DecodedImage{std::move(*bitmap), ImageOrientation::Up, iccProfile(f, handle.get()),
                        exifBlock(f, handle.get())};
}

} // namespace duet
