#include "platform/graphics/JpegStartCheck.h"

#include "platform/graphics/CodecSupport.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace duet {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back.
// Warnings come through emit_message; running out of data is one of them.
struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool ranOut = false;
};

void trapError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    info->err->format_message(info, trap->message);
    std::longjmp(trap->jump, 1);
}

void trapWarning(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    if (info->err->msg_code == JWRN_JPEG_EOF) trap->ranOut = true;
}

// The decoding itself, apart from the objects with destructors, which a long jump skips.
bool decodeStart(jpeg_decompress_struct& info, ErrorTrap& trap, std::span<const uint8_t> bytes,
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
    for (int i = 0; i < wanted && !trap.ranOut; ++i)
        jpeg_read_scanlines(&info, &rowPointer, 1);
    return true;
}

} // namespace

Status checkJpegStart(std::span<const uint8_t> bytes, int rows) {
    if (bytes.empty()) return codecError(kImageCodecEmpty, "the JPEG has no bytes");
    jpeg_decompress_struct info{};
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = trapError;
    trap.manager.emit_message = trapWarning;
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    bool decoded = decodeStart(info, trap, bytes, rows, row);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return codecError(kImageCodecCorrupt,
                          std::string("JPEG data cannot be decoded: ") + trap.message);
    if (trap.ranOut)
        return codecError(kImageCodecCorrupt, "the JPEG data ends within its first rows");
    return success();
}

} // namespace duet
