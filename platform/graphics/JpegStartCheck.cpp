#include "platform/graphics/JpegStartCheck.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/JpegErrorTrap.h"

#include <algorithm>
#include <vector>

namespace duet {

namespace {

constexpr int kEveryRow = -1;

// The decoding itself, apart from the objects with destructors, which a long jump skips.
bool decodeStart(jpeg_decompress_struct& info, JpegErrorTrap& trap, std::span<const uint8_t> bytes,
                 int rows, std::vector<uint8_t>& row) {
    if (setjmp(trap.jump)) return false;
    jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    jpeg_start_decompress(&info);
    JSAMPROW rowPointer = row.data();
    int wanted = std::min<int>(std::max(1, rows / 8), int(info.output_height));
    if (rows == kEveryRow) wanted = int(info.output_height);
    for (int i = 0; i < wanted && !trap.ranOut; ++i)
        jpeg_read_scanlines(&info, &rowPointer, 1);
    return true;
}

Status checkJpegRows(std::span<const uint8_t> bytes, int rows, const char* endsEarly) {
    if (bytes.empty()) return codecError(kImageCodecEmpty, "the JPEG has no bytes");
    jpeg_decompress_struct info{};
    JpegErrorTrap trap;
    info.err = trap.install();
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    bool decoded = decodeStart(info, trap, bytes, rows, row);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return codecError(kImageCodecCorrupt,
                          std::string("JPEG data cannot be decoded: ") + trap.message);
    if (trap.ranOut) return codecError(kImageCodecCorrupt, endsEarly);
    return success();
}

} // namespace

Status checkJpegStart(std::span<const uint8_t> bytes, int rows) {
    return checkJpegRows(bytes, std::max(rows, 1), "the JPEG data ends within its first rows");
}

Status checkJpegWhole(std::span<const uint8_t> bytes) {
    return checkJpegRows(bytes, kEveryRow,
                         "the JPEG data ends before its last rows: the file is cut short");
}

} // namespace duet
