// Both Exif readers: the orientation reader the decoders use (our own parser, every offset
// checked against the block) and the photo library's block reader and writer. An input is
// tried as an Exif block and as a JPEG that may carry one; a date written into a JPEG must
// read back as written.
#include "platform/graphics/ExifReader.h"
#include "platform/photos/ExifBlock.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    duet::ExifReader reader(bytes);
    if (reader.isValid()) {
        (void)reader.shortTag(0x0112);
        (void)reader.orientation();
    }
    (void)duet::ExifReader::orientationOfJpeg(bytes);
    (void)duet::ExifBlock::readFromTiff(bytes);
    (void)duet::ExifBlock::readFromJpeg(bytes);

    const duet::ExifFields written{1'600'000'000.0, duet::ImageOrientation::Right};
    auto dated = duet::ExifBlock::insertIntoJpeg(bytes, written);
    if (dated) {
        duet::ExifFields back = duet::ExifBlock::readFromJpeg(*dated);
        if (back.dateTimeOriginal != written.dateTimeOriginal) std::abort();
    }
    return 0;
}
