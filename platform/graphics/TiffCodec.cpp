#include "platform/graphics/TiffCodec.h"

#include "platform/base/OrderedParallel.h"
#include "platform/base/ParallelFor.h"
#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/ExifDirectories.h"
#include "platform/graphics/TiffLzwEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <tiffio.h>

namespace duet {

namespace {

constexpr std::string_view kTiffFormat = "TIFF";
constexpr size_t kStripBytes = 64 * 1024;
// Decoding goes through a band of this many bytes at a time rather than a second copy
// of the whole picture.
constexpr size_t kBandBytes = 4 * 1024 * 1024;
constexpr size_t kMaxMessage = 1000;

// libtiff reports through process-wide handlers that print to stderr by default. Ours
// collect the text for the calling thread, which is the thread libtiff calls them on.
thread_local std::string tiffMessage;

void collectError(const char* module, const char* format, va_list args) {
    // Longer messages are cut to 511 characters.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // The limit is tested before appending, so the text can pass it by one message. It keeps a
    // file that causes many errors from growing the text without end.
    if (tiffMessage.size() >= kMaxMessage) return;
    if (!tiffMessage.empty()) tiffMessage += "; ";
    if (module && *module) tiffMessage += std::string(module) + ": ";
    tiffMessage += text;
}

// Warnings are dropped, so they neither reach stderr nor show up in an error's description.
void ignoreWarning(const char*, const char*, va_list) {}

// The handlers are process-wide and need installing once, even when several threads start
// together. The text is per thread and must be cleared each time, or an error would carry messages
// from an earlier picture.
void startTiffSession() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(collectError);
        TIFFSetWarningHandler(ignoreWarning);
    });
    tiffMessage.clear();
}

// Must run on the thread that made the failing libtiff call, and before that thread starts another
// session, because the details come from its own text.
Error tiffError(ImageCodecError code, const std::string& what) {
    std::string description = what;
    if (!tiffMessage.empty()) description += ": " + tiffMessage;
    return codecError(code, description);
}

// The byte source and sink libtiff sees instead of a file. Reading serves the caller's
// span; writing grows a vector (which libtiff also reads back while it writes).
struct MemoryStream {
    std::span<const uint8_t> input;
    // A null output marks a stream for reading; otherwise the vector is both written and read, and
    // input is ignored.
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;

    // The span is made afresh on each call because writeBytes may resize the vector and move its
    // storage.
    std::span<const uint8_t> bytes() const {
        return output ? std::span<const uint8_t>(*output) : input;
    }
};

MemoryStream& streamOf(thandle_t handle) {
    return *static_cast<MemoryStream*>(handle);
}

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t count) {
    MemoryStream& stream = streamOf(handle);
    std::span<const uint8_t> bytes = stream.bytes();
    // A seek may have left the position past the end, which counts as end of data. It also keeps
    // the subtraction below from wrapping.
    if (count <= 0 || stream.position >= bytes.size()) return 0;
    // With 10 bytes left and 64 asked for, 10 are copied and reported; libtiff sees the short
    // count.
    size_t n = std::min<uint64_t>(uint64_t(count), bytes.size() - stream.position);
    std::memcpy(buffer, bytes.data() + stream.position, n);
    stream.position += n;
    return tmsize_t(n);
}

tmsize_t writeBytes(thandle_t handle, void* buffer, tmsize_t count) {
    MemoryStream& stream = streamOf(handle);
    if (!stream.output || count < 0) return -1;
    // An exception must not travel through libtiff's C code, so a failed allocation becomes the
    // callback's error value.
    try {
        uint64_t end = stream.position + uint64_t(count);
        // Writing past the end fills the gap with zeros: with 100 bytes, position 120 and count
        // 10, the vector grows to 130 and bytes 100 to 119 are 0. Writing inside the existing data
        // leaves the size alone.
        if (end > stream.output->size()) stream.output->resize(end);
    } catch (const std::exception&) {
        return -1;
    }
    std::memcpy(stream.output->data() + stream.position, buffer, size_t(count));
    stream.position += uint64_t(count);
    return count;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryStream& stream = streamOf(handle);
    int64_t base = whence == SEEK_CUR   ? int64_t(stream.position)
                   : whence == SEEK_END ? int64_t(stream.bytes().size())
                                        : 0;
    // toff_t is unsigned, so a backward step arrives as a huge number and the cast makes it
    // negative again. From the end of 100 bytes, -10 leads to 90. A target past the end is
    // accepted.
    int64_t target = base + int64_t(offset);
    if (target < 0) return toff_t(-1);
    stream.position = uint64_t(target);
    return stream.position;
}

// There is nothing to release: the bytes belong to the caller of the codec.
int closeStream(thandle_t) {
    return 0;
}
toff_t streamSize(thandle_t handle) {
    return streamOf(handle).bytes().size();
}
// Returning 0 says that mapping is not available, so libtiff falls back on readBytes.
int noMapping(thandle_t, void**, toff_t*) {
    return 0;
}
void noUnmapping(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// libtiff keeps the address of the stream and may use it until the file is closed, so the stream
// must outlive the returned handle and stay where it is.
TiffFile openStream(MemoryStream& stream, const char* mode) {
    return TiffFile(TIFFClientOpen("TIFF data", mode, &stream, readBytes, writeBytes, seekTo,
                                   closeStream, streamSize, noMapping, noUnmapping));
}

ImageOrientation orientationOf(uint16_t tag) {
    // Tag values 1 to 8 convert directly; others count as upright rather than failing the decode.
    return tag >= 1 && tag <= 8 ? ImageOrientation(tag) : ImageOrientation::Up;
}

// Bands start on strip or tile boundaries so that each strip or tile is decoded once.
uint32_t bandRows(TIFF* tiff, uint32_t width, uint32_t height) {
    uint32_t block = 0;
    if (TIFFIsTiled(tiff))
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &block);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &block);
    // A file without a rows-per-strip tag gets libtiff's huge default, which is cut to the height
    // here. A stored 0 becomes 1, so the division below holds.
    block = std::clamp<uint32_t>(block, 1, height);
    // For a width of 1000 the byte budget gives 1048 rows; with blocks of 100 rows that rounds up
    // to 11 blocks, or 1100 rows. A very wide picture still gets at least one row.
    uint64_t wanted = std::max<uint64_t>(1, kBandBytes / (uint64_t(width) * 4));
    uint64_t blocks = (wanted + block - 1) / block;
    return uint32_t(std::min<uint64_t>(blocks * block, height));
}

// libtiff packs each pixel as A<<24 | B<<16 | G<<8 | R, already premultiplied.
void copyPackedRow(const uint32_t* packed, uint8_t* rgba, uint32_t width) {
    // On a little-endian machine the packed value already lies in memory as R, G, B, A, so a plain
    // copy is enough. Elsewhere the channels are taken out one by one.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(rgba, packed, size_t(width) * 4);
    } else {
        for (uint32_t x = 0; x < width; ++x, rgba += 4) {
            rgba[0] = uint8_t(TIFFGetR(packed[x]));
            rgba[1] = uint8_t(TIFFGetG(packed[x]));
            rgba[2] = uint8_t(TIFFGetB(packed[x]));
            rgba[3] = uint8_t(TIFFGetA(packed[x]));
        }
    }
}

struct RgbaImageEnd {
    void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Receives decoded rows `row` to `row + rows`, packed as libtiff gives them.
using BandSink = std::function<void(uint32_t row, const uint32_t* packed, uint32_t rows)>;

Status readPixels(TIFF* tiff, uint16_t orientation, uint32_t width, uint32_t height,
                  const BandSink& sink) {
    char message[1024] = {};
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
        return codecError(kImageCodecCorrupt,
                          "TIFF picture cannot be decoded: " + std::string(message));
    std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
    // Asking for the file's own orientation means no flips: rows come out as stored.
    image.req_orientation = orientation;

    uint32_t band = bandRows(tiff, width, height);
    std::vector<uint32_t> packed;
    try {
        packed.resize(size_t(width) * band);
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecTooLarge, "not enough memory to decode the TIFF picture");
    }
    for (uint32_t row = 0; row < height; row += band) {
        uint32_t rows = std::min(band, height - row);
        image.row_offset = int(row);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, packed.data(), width, rows))
            return tiffError(kImageCodecCorrupt, "TIFF pixel data cannot be decoded");
        sink(row, packed.data(), rows);
    }
    return success();
}

// The first picture's size and orientation, checked against the limits, and the picture
// ready to be read.
struct OpenedTiff {
    TiffFile tiff;
    ImageHeader header;
    uint16_t orientation = ORIENTATION_TOPLEFT;
};

Result<OpenedTiff> openForReading(MemoryStream& stream, const DecodeOptions& options) {
    startTiffSession();
    OpenedTiff opened;
    opened.tiff = openStream(stream, "r");
    if (!opened.tiff) return tiffError(kImageCodecCorrupt, "TIFF data cannot be opened");
    uint32_t width = 0, height = 0;
    TIFFGetField(opened.tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(opened.tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(opened.tiff.get(), TIFFTAG_ORIENTATION, &opened.orientation);
    if (auto size = checkPictureSize(kTiffFormat, width, height, options); !size)
        return size.error();
    if (width > uint32_t(INT32_MAX / 4) || height > uint32_t(INT32_MAX))
        return codecError(kImageCodecTooLarge, "TIFF picture is too wide to decode");
    opened.header = {int(width), int(height), orientationOf(opened.orientation)};
    return opened;
}

std::vector<uint8_t> iccProfile(TIFF* tiff) {
    uint32_t size = 0;
    void* data = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) || !data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

uint32_t rowsPerStrip(size_t rowBytes) {
    return uint32_t(std::max<size_t>(1, kStripBytes / rowBytes));
}

void writeHeader(TIFF* tiff, const Bitmap& bitmap, int channels) {
    bool alpha = channels == 4;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(bitmap.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(bitmap.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip(size_t(bitmap.width()) * channels));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 72.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Our pixels are sRGB, and the file says so.
    const auto profile = srgbProfile();
    if (!profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.data());
    if (alpha) {
        // Unassociated alpha is what every viewer reads correctly; associated alpha is
        // shown wrongly by several.
        static const uint16_t kExtra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kExtra);
    }
}

// The first directory's fields a photo's Exif block brings along: its camera and date.
bool isCameraOrDate(uint16_t tag) {
    return tag == TIFFTAG_MAKE || tag == TIFFTAG_MODEL || tag == TIFFTAG_DATETIME;
}

// The photo's camera and date go into the first directory, and its Exif and GPS directories
// are stored as the block has them, right behind the header, for the first directory to
// point to. libtiff's own Exif fields would not do: it keeps rationals as floating point and
// writes back its nearest fraction, so that a lens's 28/10 would come back as 14/5.
void writeExif(TIFF* tiff, MemoryStream& stream, std::span<const uint8_t> block) {
    if (block.empty()) return;
    const ExifDirectories directories(block);
    for (const ExifDirectories::Entry& entry : directories.image())
        if (entry.type == TIFF_ASCII && isCameraOrDate(entry.tag)) {
            const std::string text(entry.value.begin(), entry.value.end());
            TIFFSetField(tiff, entry.tag, text.c_str());
        }
    auto place = [&](const std::vector<ExifDirectories::Entry>& entries, uint32_t pointer) {
        if (entries.empty()) return;
        std::vector<uint8_t>& out = *stream.output;
        const auto at = uint32_t(out.size() + out.size() % 2);
        const std::vector<uint8_t> stored = ExifDirectories::stored(entries, at);
        out.resize(at);
        out.insert(out.end(), stored.begin(), stored.end());
        TIFFSetField(tiff, pointer, uint64_t(at));
    };
    place(directories.exif(), TIFFTAG_EXIFIFD);
    place(directories.gps(), TIFFTAG_GPSIFD);
}

// Row y as the file stores it: RGB, or straight-alpha RGBA, each sample less the same
// sample of the pixel to its left (the horizontal predictor).
void storedRow(const Bitmap& bitmap, int y, int channels, uint8_t* out) {
    const uint8_t* in = bitmap.row(y);
    int width = bitmap.width();
    if (bitmap.format() == PixelFormat::RGB8)
        std::memcpy(out, in, size_t(width) * 3);
    else if (channels == 4)
        unpremultiplyRow(in, out, width);
    else
        for (int x = 0; x < width; ++x, in += 4)
            out[3 * x] = in[0], out[3 * x + 1] = in[1], out[3 * x + 2] = in[2];
    for (size_t i = size_t(width) * size_t(channels) - 1; i >= size_t(channels); --i)
        out[i] = uint8_t(out[i] - out[i - size_t(channels)]);
}

// Makes strips as the file stores them, LZW-compressed, with an encoder and a row buffer of
// its own, so that several can work at once.
PieceProducer stripCompressor(const Bitmap& bitmap, int channels, uint32_t rows) {
    return [&bitmap, channels, rows, encoder = std::make_shared<TiffLzwEncoder>(),
            raw = std::vector<uint8_t>()](int strip, std::vector<uint8_t>& out) mutable {
        const size_t rowBytes = size_t(bitmap.width()) * size_t(channels);
        const uint32_t top = uint32_t(strip) * rows;
        const uint32_t count = std::min(rows, uint32_t(bitmap.height()) - top);
        raw.resize(rowBytes * count);
        for (uint32_t r = 0; r < count; ++r)
            storedRow(bitmap, int(top + r), channels, raw.data() + rowBytes * r);
        encoder->encode(raw, out);
    };
}

// Strips are compressed on every core and handed to libtiff in order as each is ready:
// libtiff only files them and writes the directory. A few strips per core are in flight at
// a time, in buffers used again and again, so the compressed data held beside the file stays
// small whatever the size of the picture.
Status writePixels(TIFF* tiff, const Bitmap& bitmap, int channels) {
    const uint32_t rows = rowsPerStrip(size_t(bitmap.width()) * size_t(channels));
    const uint32_t stripCount = (uint32_t(bitmap.height()) + rows - 1) / rows;
    bool written = true;
    orderedParallel(
        int(stripCount), [&] { return stripCompressor(bitmap, channels, rows); },
        [&](int strip, std::span<const uint8_t> data) {
            // libtiff takes the strip as writable memory but only copies it into the file.
            auto* bytes = const_cast<uint8_t*>(data.data());
            written = TIFFWriteRawStrip(tiff, uint32_t(strip), bytes, tmsize_t(data.size())) >= 0;
            return written;
        });
    if (!written || !TIFFFlush(tiff))
        return tiffError(kImageCodecEncodeFailed, "TIFF encoding failed");
    return success();
}

// Decodes strips or tiles `first` to `end` through a handle of its own: a libtiff handle
// serves one thread, but several may read the same bytes at once. What comes out is thrown
// away; only whether it decodes counts.
Status decodeBlocks(std::span<const uint8_t> bytes, int first, int end) {
    startTiffSession();
    MemoryStream stream{bytes};
    TiffFile tiff = openStream(stream, "r");
    if (!tiff) return tiffError(kImageCodecCorrupt, "TIFF data cannot be opened");
    bool tiled = TIFFIsTiled(tiff.get());
    tmsize_t size = tiled ? TIFFTileSize(tiff.get()) : TIFFStripSize(tiff.get());
    if (size <= 0) return tiffError(kImageCodecCorrupt, "TIFF pixel data cannot be decoded");
    std::vector<uint8_t> block;
    try {
        block.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecTooLarge, "not enough memory to decode the TIFF picture");
    }
    for (int b = first; b < end; ++b) {
        tmsize_t read = tiled ? TIFFReadEncodedTile(tiff.get(), uint32_t(b), block.data(), size)
                              : TIFFReadEncodedStrip(tiff.get(), uint32_t(b), block.data(), size);
        if (read < 0) return tiffError(kImageCodecCorrupt, "TIFF pixel data cannot be decoded");
    }
    return success();
}

} // namespace

Result<DecodedImage> decodeTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    MemoryStream stream{bytes};
    auto opened = openForReading(stream, options);
    if (!opened) return opened.error();
    const ImageHeader& header = opened->header;
    auto bitmap = allocateBitmap(kTiffFormat, header.width, header.height);
    if (!bitmap) return bitmap.error();
    auto copy = [&](uint32_t row, const uint32_t* packed, uint32_t rows) {
        for (uint32_t r = 0; r < rows; ++r)
            copyPackedRow(packed + size_t(r) * uint32_t(header.width), bitmap->row(int(row + r)),
                          uint32_t(header.width));
    };
    if (auto status = readPixels(opened->tiff.get(), opened->orientation, uint32_t(header.width),
                                 uint32_t(header.height), copy);
        !status)
        return status.error();
    // A TIFF photo's Exif tags sit in its own directories; they are not carried over.
    return DecodedImage{std::move(*bitmap), header.orientation, iccProfile(opened->tiff.get()), {}};
}

Result<ImageHeader> verifyTIFF(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    MemoryStream stream{bytes};
    auto opened = openForReading(stream, options);
    if (!opened) return opened.error();
    TIFF* tiff = opened->tiff.get();
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff, message))
        return codecError(kImageCodecCorrupt,
                          "TIFF picture cannot be decoded: " + std::string(message));
    int blocks = int(TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff));
    std::mutex mutex;
    std::optional<Error> failure;
    parallelFor(0, blocks, 16, [&](int first, int end) {
        Status decoded = decodeBlocks(bytes, first, end);
        std::lock_guard lock(mutex);
        if (!decoded && !failure) failure = decoded.error();
    });
    if (failure) return *failure;
    return opened->header;
}

std::optional<std::string> tiffCaptureDate(std::span<const uint8_t> bytes) {
    startTiffSession();
    MemoryStream stream{bytes};
    TiffFile tiff = openStream(stream, "r");
    uint64_t exif = 0;
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_EXIFIFD, &exif) || exif == 0 ||
        !TIFFReadEXIFDirectory(tiff.get(), exif))
        return std::nullopt;
    const char* date = nullptr;
    if (!TIFFGetField(tiff.get(), EXIFTAG_DATETIMEORIGINAL, &date) || !date) return std::nullopt;
    return std::string(date);
}

Result<std::vector<uint8_t>> encodeTIFF(const Bitmap& bitmap, std::span<const uint8_t> exif) {
    if (auto status = checkEncodable(kTiffFormat, bitmap); !status) return status.error();
    // CMYK goes out as its naive RGB preview, like PNG, rather than as separations.
    if (bitmap.format() == PixelFormat::CMYK8) return encodeTIFF(bitmap.toRGB(), exif);

    startTiffSession();
    std::vector<uint8_t> out;
    MemoryStream stream{{}, &out};
    // Little-endian on every machine, as the Exif directories copied into it are.
    TiffFile tiff = openStream(stream, "wl");
    if (!tiff) return tiffError(kImageCodecEncodeFailed, "the TIFF encoder cannot start");
    // An opaque picture is stored as RGB: a quarter less to compress and to store.
    int channels = bitmap.format() == PixelFormat::RGBA8Premultiplied && !bitmap.isOpaque() ? 4 : 3;
    // Room for the whole file, reserved rather than grown by doubling and copying; pages
    // the file does not reach are never touched.
    out.reserve(size_t(bitmap.width()) * size_t(bitmap.height()) * size_t(channels) + 64 * 1024);
    writeHeader(tiff.get(), bitmap, channels);
    try {
        writeExif(tiff.get(), stream, exif);
        if (auto status = writePixels(tiff.get(), bitmap, channels); !status) return status.error();
    } catch (const std::bad_alloc&) {
        return codecError(kImageCodecEncodeFailed, "not enough memory to encode the TIFF picture");
    }
    tiff.reset();
    if (!exif.empty()) ExifDirectories::markPointersAsLong(out);
    return out;
}

} // namespace duet
