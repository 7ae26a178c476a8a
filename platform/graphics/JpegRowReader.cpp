#include "platform/graphics/JpegRowReader.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/JpegSegment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace duet {

namespace {

// The calls into libjpeg, each behind the jump its errors take; nothing here has a
// destructor for the jump to skip.
bool readHeader(jpeg_decompress_struct& info, JpegErrorTrap& trap, std::span<const uint8_t> bytes) {
    if (setjmp(trap.jump)) return false;
    jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
    jpeg_read_header(&info, TRUE);
    return true;
}

bool startDecoding(jpeg_decompress_struct& info, JpegErrorTrap& trap, int eighths) {
    if (setjmp(trap.jump)) return false;
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    // What TurboJPEG decodes with by default: the accurate DCT and smooth upsampling.
    info.out_color_space = JCS_EXT_RGBA;
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&info);
    return true;
}

bool readRows(jpeg_decompress_struct& info, JpegErrorTrap& trap, uint8_t* const* rows, int count) {
    if (setjmp(trap.jump)) return false;
    for (int done = 0; done < count && !trap.ranOut;)
        done += int(jpeg_read_scanlines(&info, const_cast<JSAMPARRAY>(rows + done),
                                        JDIMENSION(count - done)));
    return true;
}

} // namespace

Error JpegRowReader::decodedWhole(const std::string& why) {
    return codecError(kImageCodecUnknownFormat, why);
}

Result<std::unique_ptr<JpegRowReader>>
JpegRowReader::open(std::span<const uint8_t> bytes, const DecodeOptions& options, int eighths) {
    if (bytes.empty()) return codecError(kImageCodecEmpty, "the JPEG has no bytes");
    std::vector<uint8_t> profile = jpegIccProfile(bytes);
    std::span<const uint8_t> own = srgbProfile();
    if (!profile.empty() && !std::equal(profile.begin(), profile.end(), own.begin(), own.end()))
        return decodedWhole("JPEGs with a colour profile are decoded whole");
    std::unique_ptr<JpegRowReader> reader(new JpegRowReader());
    if (auto started = reader->start(bytes, options, eighths); !started) return started.error();
    return reader;
}

Status JpegRowReader::start(std::span<const uint8_t> bytes, const DecodeOptions& options,
                            int eighths) {
    info_.err = trap_.install();
    jpeg_create_decompress(&info_);
    if (!readHeader(info_, trap_, bytes))
        return codecError(kImageCodecCorrupt,
                          std::string("JPEG data cannot be decoded: ") + trap_.message);
    if (info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK)
        return decodedWhole("CMYK JPEGs are decoded whole");
    if (auto size = checkPictureSize(kJpegFormat, info_.image_width, info_.image_height, options);
        !size)
        return size.error();
    if (!startDecoding(info_, trap_, std::clamp(eighths, 1, 8)))
        return codecError(kImageCodecCorrupt,
                          std::string("JPEG data cannot be decoded: ") + trap_.message);
    return success();
}

JpegRowReader::~JpegRowReader() {
    jpeg_destroy_decompress(&info_);
}

Status JpegRowReader::read(uint8_t* const* rows, int count) {
    if (count > height() - int(info_.output_scanline))
        return codecError(kImageCodecCorrupt, "rows asked for past the JPEG's last");
    if (!readRows(info_, trap_, rows, count))
        return codecError(kImageCodecCorrupt,
                          std::string("JPEG data cannot be decoded: ") + trap_.message);
    if (trap_.ranOut) return codecError(kImageCodecCorrupt, "the JPEG data is truncated");
    return success();
}

Result<Bitmap> JpegRowReader::readRest() {
    const int first = int(info_.output_scanline);
    Bitmap pixels = Bitmap::uninitialized(width(), height() - first);
    std::vector<uint8_t*> rows;
    for (int y = 0; y < pixels.height(); ++y)
        rows.push_back(pixels.row(y));
    if (Status s = read(rows.data(), int(rows.size())); !s) return s.error();
    return pixels;
}

} // namespace duet
