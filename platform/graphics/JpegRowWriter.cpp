#include "platform/graphics/JpegRowWriter.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/JpegSegment.h"

#include <new>
#include <string>

namespace duet {

namespace {

// The calls into libjpeg, each behind the jump its errors take.
bool setUp(jpeg_compress_struct& info, JpegErrorTrap& trap, int width, int height, int quality) {
    if (setjmp(trap.jump)) return false;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // As TurboJPEG sets them for encodeJPEG: the accurate DCT, and chroma halved below the
    // full-chroma quality.
    info.dct_method = JDCT_ISLOW;
    int factor = quality >= kJpegFullChromaQuality ? 1 : 2;
    info.comp_info[0].h_samp_factor = factor;
    info.comp_info[0].v_samp_factor = factor;
    for (int c = 1; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    return true;
}

bool writeRows(jpeg_compress_struct& info, JpegErrorTrap& trap, const uint8_t* const* rows,
               int count) {
    if (setjmp(trap.jump)) return false;
    for (int done = 0; done < count;)
        done += int(jpeg_write_scanlines(&info, const_cast<JSAMPARRAY>(rows + done),
                                         JDIMENSION(count - done)));
    return true;
}

bool finishCompressing(jpeg_compress_struct& info, JpegErrorTrap& trap) {
    if (setjmp(trap.jump)) return false;
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

Result<std::unique_ptr<JpegRowWriter>> JpegRowWriter::start(int width, int height, double quality) {
    if (width <= 0 || height <= 0)
        return codecError(kImageCodecEncodeFailed, "JPEG cannot encode an empty picture");
    std::unique_ptr<JpegRowWriter> writer(new JpegRowWriter());
    if (auto begun = writer->begin(width, height, jpegQuality(quality)); !begun)
        return begun.error();
    return writer;
}

void JpegRowWriter::startBytes(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->bytes.resize(size_t(1) << 16);
    destination->manager.next_output_byte = destination->bytes.data();
    destination->manager.free_in_buffer = destination->bytes.size();
}

boolean JpegRowWriter::moreBytes(j_compress_ptr info) {
    // Called with the buffer full: twice the room, the bytes so far kept.
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    const size_t used = destination->bytes.size();
    try {
        destination->bytes.resize(used * 2);
    } catch (const std::bad_alloc&) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    destination->manager.next_output_byte = destination->bytes.data() + used;
    destination->manager.free_in_buffer = used;
    return TRUE;
}

void JpegRowWriter::endBytes(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->bytes.resize(destination->bytes.size() - destination->manager.free_in_buffer);
}

Status JpegRowWriter::begin(int width, int height, int quality) {
    info_.err = trap_.install();
    jpeg_create_compress(&info_);
    destination_.manager.init_destination = startBytes;
    destination_.manager.empty_output_buffer = moreBytes;
    destination_.manager.term_destination = endBytes;
    info_.dest = &destination_.manager;
    if (!setUp(info_, trap_, width, height, quality)) return failed("JPEG encoding failed: ");
    return success();
}

JpegRowWriter::~JpegRowWriter() {
    jpeg_destroy_compress(&info_);
}

Error JpegRowWriter::failed(const char* what) const {
    return codecError(kImageCodecEncodeFailed, what + std::string(trap_.message));
}

Status JpegRowWriter::write(const uint8_t* const* rows, int count) {
    if (count > int(info_.image_height - info_.next_scanline))
        return codecError(kImageCodecEncodeFailed, "rows given past the JPEG's last");
    if (!writeRows(info_, trap_, rows, count)) return failed("JPEG encoding failed: ");
    return success();
}

Result<std::vector<uint8_t>> JpegRowWriter::finish() {
    if (info_.next_scanline < info_.image_height)
        return codecError(kImageCodecEncodeFailed, "the JPEG was finished before its last row");
    if (!finishCompressing(info_, trap_)) return failed("JPEG encoding failed: ");
    // Our RGB pixels are sRGB, and the file says so, as encodeJPEG's do.
    return withJpegSegments(destination_.bytes, iccProfileSegments(srgbProfile()));
}

} // namespace duet
