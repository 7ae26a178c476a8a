#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegErrorTrap.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace duet {

// Decodes a JPEG a few rows at a time, top to bottom, into opaque RGBA: the same pixels
// decodeJPEG gives, without ever holding the whole picture. Rows come as stored (no Exif
// turn) and are not turned by a colour profile: files with a profile other than our own
// sRGB one are refused, and so are CMYK files; decodeJPEG takes those (the code is
// kImageCodecUnknownFormat). The bytes must outlive the reader.
class JpegRowReader {
public:
    // The error that sends a caller to the whole-picture road, for what rows as stored cannot
    // give (the code is kImageCodecUnknownFormat).
    static Error decodedWhole(const std::string& why);

    // With fewer than 8 eighths the rows come reduced to that many eighths of the picture's
    // sides (rounded up) by the decoder itself: a cheap smaller copy, not decodeJPEG's pixels.
    static Result<std::unique_ptr<JpegRowReader>>
    open(std::span<const uint8_t> bytes, const DecodeOptions& options = {}, int eighths = 8);
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    int width() const { return int(info_.output_width); }
    int height() const { return int(info_.output_height); }
    // Decodes the next `count` rows, each into its own row of at least 4 x width bytes.
    Status read(uint8_t* const* rows, int count);
    // True once libjpeg warned of corrupt data in the rows read so far: they decode, some
    // of them wrong, where decodeJPEG also tells the user the picture is damaged.
    bool damaged() const { return trap_.damaged; }
    // The rows not read yet, as one bitmap of the picture's width.
    Result<Bitmap> readRest();

private:
    JpegRowReader() = default;
    Status start(std::span<const uint8_t> bytes, const DecodeOptions& options, int eighths);

    jpeg_decompress_struct info_{};
    JpegErrorTrap trap_;
};

} // namespace duet
