#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace duet {

// The directories of a little-endian Exif block (a TIFF structure, as the metadata module
// writes it): the entries of its first directory and of the Exif and GPS directories that
// first directory points to, each entry with its value bytes exactly as stored. A TIFF
// writer stores the Exif and GPS directories in its own file as they are, so that every
// value (a lens's 28/10 aperture as much as a date) reads back as the photo had it.
class ExifDirectories {
public:
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        std::vector<uint8_t> value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Reads the block; what lies outside it or is not little-endian reads as absent.
    explicit ExifDirectories(std::span<const uint8_t> block);

    // The first directory's entries, without its pointers to other directories.
    const std::vector<Entry>& image() const { return image_; }
    const std::vector<Entry>& exif() const { return exif_; }
    const std::vector<Entry>& gps() const { return gps_; }

    // The entries as a directory placed at `offset` of a little-endian TIFF file: the entry
    // table, no next directory, then the values too long to sit in their entries.
    static std::vector<uint8_t> stored(const std::vector<Entry>& entries, uint32_t offset);

    // Gives the first directory's Exif and GPS pointers of a little-endian TIFF file the type
    // Exif names for them, LONG: libtiff writes them as IFD, which strict Exif readers may
    // not follow.
    static void markPointersAsLong(std::span<uint8_t> tiff);

private:
    std::vector<Entry> image_, exif_, gps_;
};

} // namespace duet
