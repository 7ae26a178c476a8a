#include "platform/photos/ExifBlock.h"

#include "platform/base/UtcDate.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/TiffCodec.h"
#include "platform/photos/LibraryIndex.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <libexif/exif-data.h>
#include <memory>

namespace duet {
namespace {

struct ExifDataReleaser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataReleaser>;

// Missing data, a missing tag or one of an unexpected format leaves that field at its default, so
// callers get no error for a file without Exif.
ExifFields readFields(ExifData* data) {
    ExifFields fields;
    if (!data) return fields;
    // The date bytes need not end in a zero, so strnlen keeps the read inside the entry's size.
    if (ExifEntry* date =
            exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        date && date->format == EXIF_FORMAT_ASCII && date->data)
        fields.dateTimeOriginal = ExifBlock::parseDate(
            std::string_view(reinterpret_cast<const char*>(date->data),
                             strnlen(reinterpret_cast<const char*>(date->data), date->size)));
    if (ExifEntry* turn = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        turn && turn->format == EXIF_FORMAT_SHORT && turn->size >= 2) {
        // Exif numbers may be stored in either byte order, so the one declared by this block is
        // used. Values outside 1 to 8 are not orientations and are ignored.
        int value = exif_get_short(turn->data, exif_data_get_byte_order(data));
        if (value >= 1 && value <= 8) fields.orientation = ImageOrientation(value);
    }
    return fields;
}

// A new entry of the tag in the directory, initialised by libexif with the tag's format.
ExifEntry* addEntry(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_entry_new();
    if (!entry) return nullptr;
    // Added before it is initialised, because libexif takes the byte order from the data the entry
    // belongs to. The returned pointer is borrowed and lives as long as the directory holds the
    // entry.
    exif_content_add_entry(data->ifd[ifd], entry);
    exif_entry_initialize(entry, tag);
    exif_entry_unref(entry); // the directory holds it now
    return entry;
}

Result<std::vector<uint8_t>> saveBlock(const ExifFields& fields) {
    ExifDataPtr data(exif_data_new());
    if (!data) return photoLibraryError(kPhotoLibraryCannotWrite, "cannot make Exif data");
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data.get(), EXIF_BYTE_ORDER_INTEL);
    if (ExifEntry* turn = addEntry(data.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION))
        exif_set_short(turn->data, EXIF_BYTE_ORDER_INTEL, ExifShort(fields.orientation));
    if (fields.dateTimeOriginal) {
        // libexif initialises the date with the current time, in a 20-byte ASCII field.
        ExifEntry* date = addEntry(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL);
        std::string text = ExifBlock::formatDate(*fields.dateTimeOriginal);
        // The 19 characters of a date such as "2024:05:17 09:30:00" and the closing zero fill the
        // 20 bytes exactly.
        if (date && date->data && date->size >= text.size() + 1)
            std::memcpy(date->data, text.c_str(), text.size() + 1);
    }
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    // The saved bytes already begin with the Exif identifier, so insertIntoJpeg can put them
    // straight after the segment length. The buffer is allocated by libexif and has to be freed
    // here once copied.
    exif_data_save_data(data.get(), &bytes, &size);
    if (!bytes) return photoLibraryError(kPhotoLibraryCannotWrite, "cannot write Exif data");
    std::vector<uint8_t> block(bytes, bytes + size);
    free(bytes);
    return block;
}

} // namespace

ExifFields ExifBlock::readFromJpeg(std::span<const uint8_t> jpeg) {
    ExifDataPtr data(exif_data_new_from_data(jpeg.data(), unsigned(jpeg.size())));
    return readFields(data.get());
}

ExifFields ExifBlock::readFromTiff(std::span<const uint8_t> tiff) {
    // libexif reads no further than an APP1 segment reaches (64 KB), while a TIFF may keep
    // its directories anywhere (libtiff writes them behind the pixels); libtiff reads them
    // where they are, and without a copy of the file.
    ExifFields fields;
    if (auto date = tiffCaptureDate(tiff)) fields.dateTimeOriginal = parseDate(*date);
    fields.orientation = ExifReader(tiff).orientation();
    return fields;
}

Result<std::vector<uint8_t>> ExifBlock::insertIntoJpeg(std::span<const uint8_t> jpeg,
                                                       const ExifFields& fields) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return photoLibraryError(kPhotoLibraryUnreadableFile, "not a JPEG");
    auto block = saveBlock(fields);
    if (!block) return block.error();
    if (block->size() + 2 > 0xFFFF)
        return photoLibraryError(kPhotoLibraryCannotWrite, "Exif data too large");
    size_t at = 2;
    // After a JFIF APP0, where readers expect it to stay.
    if (jpeg[2] == 0xFF && jpeg[3] == 0xE0 && jpeg.size() >= 6) {
        size_t length = size_t(jpeg[4]) << 8 | jpeg[5];
        // A length counts its own two bytes; a shorter one is damage, and the block would
        // land inside the APP0 header, where no reader finds it.
        if (length >= 2 && 4 + length <= jpeg.size()) at = 4 + length;
    }
    size_t segmentLength = block->size() + 2;
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + long(at));
    out.insert(out.end(), {0xFF, 0xE1, uint8_t(segmentLength >> 8), uint8_t(segmentLength & 0xFF)});
    out.insert(out.end(), block->begin(), block->end());
    out.insert(out.end(), jpeg.begin() + long(at), jpeg.end());
    return out;
}

std::optional<double> ExifBlock::parseDate(std::string_view text) {
    std::tm parts{};
    char tail = 0;
    std::string copy(text);
    // The extra %c catches trailing text: a clean date converts 6 items, while "2024:05:17
    // 09:30:00Z" converts 7 and is refused.
    int read = std::sscanf(copy.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon,
                           &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &tail);
    // Cameras without a clock write blanks or zeros; those dates mean "unknown".
    if (read != 6 || parts.tm_year < 1900 || parts.tm_mon < 1 || parts.tm_mon > 12 ||
        parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 || parts.tm_min > 59 ||
        parts.tm_sec > 60)
        return std::nullopt;
    // tm counts years from 1900 and months from 0, so 2024:05 becomes 124 and 4. timegm reads the
    // fields as UTC, which keeps the result independent of the machine's time zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return double(timegm(&parts));
}

std::string ExifBlock::formatDate(double seconds) {
    return formatUtcDate(seconds, "%Y:%m:%d %H:%M:%S");
}

} // namespace duet
