#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/JpegErrorTrap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace duet {

// Encodes a JPEG a few rows at a time, top to bottom, from opaque RGBA (the fourth byte is
// not read): the same file encodeJPEG writes at the same quality, without the whole picture
// ever being held. The file is kept in memory until finish.
class JpegRowWriter {
public:
    // quality runs from 0 to 1, as for encodeJPEG.
    static Result<std::unique_ptr<JpegRowWriter>> start(int width, int height, double quality);
    ~JpegRowWriter();
    JpegRowWriter(const JpegRowWriter&) = delete;
    JpegRowWriter& operator=(const JpegRowWriter&) = delete;

    // Encodes the next `count` rows.
    Status write(const uint8_t* const* rows, int count);
    // The file, once every row is written.
    Result<std::vector<uint8_t>> finish();

private:
    JpegRowWriter() = default;
    Status begin(int width, int height, int quality);
    Error failed(const char* what) const;

    // libjpeg's output kept in a vector of our own: its memory destination frees and replaces
    // its buffer as the file grows, out of our sight, so a writer let go before its last row
    // (a band that failed) would free a stale block.
    struct Destination {
        jpeg_destination_mgr manager{}; // first, as libjpeg sees it
        std::vector<uint8_t> bytes;
    };
    static void startBytes(j_compress_ptr info);
    static boolean moreBytes(j_compress_ptr info);
    static void endBytes(j_compress_ptr info);

    jpeg_compress_struct info_{};
    JpegErrorTrap trap_;
    Destination destination_;
};

} // namespace duet
