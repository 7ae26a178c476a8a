#include "resources/generator/RgbJpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace duet::resgen {
namespace {

// libjpeg reports errors by calling error_exit, which must not return; jumping back to
// the encoder keeps the process alive and turns the failure into an Error.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX] = {};
};

void jumpBack(j_common_ptr info) {
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, jump->message);
    std::longjmp(jump->back, 1);
}

// The memory libjpeg's buffer destination hands back, freed on every path.
struct Output {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~Output() { std::free(data); }
};

Error encodeError(const std::string& why) {
    return Error{"ImageCodec", 4, "cannot encode the RGB JPEG: " + why};
}

} // namespace

Result<std::vector<uint8_t>> encodeRgbJpeg(const Bitmap& picture, int quality) {
    if (picture.isEmpty() || picture.format() != PixelFormat::RGBA8Premultiplied)
        return encodeError("the picture is empty or not RGBA");
    Bitmap rgb = picture.toRGB();
    jpeg_compress_struct info{};
    ErrorJump jump;
    Output output;
    info.err = jpeg_std_error(&jump.manager);
    jump.manager.error_exit = jumpBack;
    // Everything the jump skips over is plain data or freed by the destructors above.
    if (setjmp(jump.back)) {
        jpeg_destroy_compress(&info);
        return encodeError(jump.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output.data, &output.size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.row(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::vector<uint8_t>(output.data, output.data + output.size);
}

} // namespace duet::resgen
