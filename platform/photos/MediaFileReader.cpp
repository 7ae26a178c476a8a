#include "platform/photos/MediaFileReader.h"

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegStartCheck.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/TiffCodec.h"
#include "platform/media/Asset.h"
#include "platform/media/FFmpegSupport.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/ExifBlock.h"
#include "platform/photos/LibraryIndex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <turbojpeg.h>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/parseutils.h>
}

namespace fs = std::filesystem;

namespace duet {
namespace {

constexpr std::array<std::pair<std::string_view, LibraryMediaType>, 14> kExtensions = {{
    {"jpg", LibraryMediaType::Image},
    {"jpeg", LibraryMediaType::Image},
    {"png", LibraryMediaType::Image},
    {"tif", LibraryMediaType::Image},
    {"tiff", LibraryMediaType::Image},
    {"webp", LibraryMediaType::Image},
    {"heic", LibraryMediaType::Image},
    {"heif", LibraryMediaType::Image},
    {"avif", LibraryMediaType::Image},
    {"gif", LibraryMediaType::Image},
    {"bmp", LibraryMediaType::Image},
    {"mp4", LibraryMediaType::Video},
    {"mov", LibraryMediaType::Video},
    {"m4v", LibraryMediaType::Video},
}};

std::string lowerExtension(const fs::path& path) {
    // Photo.JPG gives "jpg"; a file named just .jpg has no extension by the rules of
    // std::filesystem and gives an empty string.
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    // std::tolower is undefined for most negative values, hence the unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The file clock's epoch is up to the implementation and need not be 1970, so the count goes
// through the system clock first.
double secondsSince1970(int64_t fileClockNanoseconds) {
    auto fileTime = fs::file_time_type(std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::nanoseconds(fileClockNanoseconds)));
    auto system = std::chrono::file_clock::to_sys(fileTime);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

// Gives the failures past the extension check one common code and keeps the reason as text.
Error unreadable(const std::string& reason) {
    return photoLibraryError(kPhotoLibraryUnreadableFile, reason);
}

// Lets unique_ptr own the C handle, so the early returns in readJpeg free it too.
struct TurboJpegDestroyer {
    void operator()(void* handle) const { tjDestroy(handle); }
};

struct PictureFacts {
    int width = 0, height = 0; // as stored
    ExifFields exif;
};

// A JPEG's stored size from its header, and its Exif fields.
Result<PictureFacts> readJpeg(std::span<const uint8_t> bytes, bool verifyContent) {
    if (verifyContent) {
        // A full decode takes the place of the header call and checkJpegStart below.
        auto decoded = decodeImage(bytes);
        if (!decoded) return unreadable(decoded.error().description);
        return PictureFacts{decoded->bitmap.width(), decoded->bitmap.height(),
                            ExifBlock::readFromJpeg(bytes)};
    }
    std::unique_ptr<void, TurboJpegDestroyer> handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!handle || tjDecompressHeader3(handle.get(), bytes.data(), (unsigned long)bytes.size(),
                                       &width, &height, &subsampling, &colorspace) != 0)
        return unreadable(std::string("JPEG header cannot be read: ") +
                          tjGetErrorStr2(handle.get()));
    if (width <= 0 || height <= 0) return unreadable("JPEG without pixels");
    // A header alone is no picture: its first rows must decode too, or the file would be
    // shown in the grid and then fail to give a thumbnail.
    if (Status start = checkJpegStart(bytes); !start) return unreadable(start.error().description);
    return PictureFacts{width, height, ExifBlock::readFromJpeg(bytes)};
}

// PNG and TIFF headers are not worth a reader of their own: these files are few (our own
// exports) and decoding them also proves they are whole. The formats read but not written
// (WebP, HEIF, AVIF, GIF, BMP) are decoded whole the same way.
Result<PictureFacts> readOtherPicture(std::span<const uint8_t> bytes,
                                      std::optional<ImageFileType> type) {
    if (type == ImageFileType::TIFF) {
        // Every strip is decoded to check the file, but no picture-sized bitmap is kept.
        auto header = verifyTIFF(bytes);
        if (!header) return unreadable(header.error().description);
        PictureFacts facts{header->width, header->height, ExifBlock::readFromTiff(bytes)};
        facts.exif.orientation = header->orientation;
        return facts;
    }
    auto decoded = decodeImage(bytes);
    if (!decoded) return unreadable(decoded.error().description);
    PictureFacts facts{decoded->bitmap.width(), decoded->bitmap.height(), {}};
    facts.exif.orientation = decoded->orientation;
    return facts;
}

// The first bytes of a file read for its facts: enough for a JPEG's header and its Exif
// segment (at most 64 KB) in all but odd files, which are then read whole.
constexpr size_t kStartBytes = 128 * 1024;

// Whether a JPEG's last two bytes are its end marker, which entropy-coded data cannot hold:
// a file cut short ends without it. Cameras that append data behind the picture (a motion
// photo's movie) end otherwise, and those are decoded whole instead.
bool endsWithJpegEnd(std::span<const uint8_t> tail) {
    return tail.size() >= 2 && tail[tail.size() - 2] == 0xFF && tail.back() == 0xD9;
}

// A JPEG is known by its header and first rows, and it must go on to its last rows: a
// truncated file would show as an empty cell that then fills no slot.
Result<PictureFacts> readJpegFile(const fs::path& path, const FileEnds& ends) {
    auto facts = readJpeg(ends.start, false);
    if (!facts && ends.start.size() < kStartBytes) return facts;
    if (facts && endsWithJpegEnd(ends.tail)) return facts;
    auto whole = readCheckedPictureFile(path, kMaxPicturePixels);
    if (!whole) return unreadable(whole.error().description);
    if (!facts) facts = readJpeg(*whole, false);
    if (!facts) return facts;
    if (Status all = checkJpegWhole(*whole); !all) return unreadable(all.error().description);
    return facts;
}

// Files are read only as far as needed, and never past the picture file limit: a header
// asking for too many pixels is refused before the data are read. Only regular files are
// read: a device or a pipe named like a picture is refused.
Result<PictureFacts> readPictureFacts(const fs::path& path, bool verifyContent) {
    auto ends = readFileEnds(path, kStartBytes, 2);
    if (!ends) return unreadable(ends.error().description);
    const std::vector<uint8_t>* start = &ends->start;
    auto type = sniffImageType(*start);
    if (!type && !isReadablePictureType(*start)) return unreadable("not a picture format we read");
    if (type == ImageFileType::JPEG && !verifyContent) return readJpegFile(path, *ends);
    auto whole = readCheckedPictureFile(path, kMaxPicturePixels);
    if (!whole) return unreadable(whole.error().description);
    return type == ImageFileType::JPEG ? readJpeg(*whole, verifyContent)
                                       : readOtherPicture(*whole, type);
}

Status readPicture(const fs::path& path, bool verifyContent, LibraryAsset& asset) {
    auto facts = readPictureFacts(path, verifyContent);
    if (!facts) return facts.error();
    // Refused by its header, before any thumbnail tries to allocate for it.
    if (Status fits = checkPixelLimit(facts->width, facts->height); !fits)
        return unreadable(fits.error().description);
    // A picture stored 4000 by 3000 and turned by its orientation is recorded as 3000 by 4000.
    bool turned = swapsAxes(facts->exif.orientation);
    asset.mediaType = LibraryMediaType::Image;
    asset.pixelWidth = turned ? facts->height : facts->width;
    asset.pixelHeight = turned ? facts->width : facts->height;
    // Without an Exif date the modification time set by read stays.
    if (facts->exif.dateTimeOriginal) asset.creationDate = *facts->exif.dateTimeOriginal;
    return success();
}

struct ContainerFacts {
    bool quickTimeFamily = false;
    std::optional<double> creationTime;
};

// What the container says of itself: whether it is MPEG-4 or QuickTime, and its
// "creation_time", which cameras and phones set when recording. Only the MPEG-4/QuickTime
// reader is tried: left to guess, FFmpeg also opens pictures, and playlists that reach out
// to other files, whatever the file's name says.
ContainerFacts probeContainer(const fs::path& path) {
    ContainerFacts facts;
    ffmpeg::QuietWhileOpening quiet;
    AVFormatContext* context = nullptr;
    const AVInputFormat* quickTime = av_find_input_format("mov");
    // On failure avformat_open_input leaves no context behind, so there is nothing to close before
    // returning.
    if (!quickTime || avformat_open_input(&context, path.c_str(), quickTime, nullptr) < 0)
        return facts;
    facts.quickTimeFamily = true;
    if (AVDictionaryEntry* entry = av_dict_get(context->metadata, "creation_time", nullptr, 0)) {
        int64_t microseconds = 0;
        // Microseconds since 1970: 1,700,000,000,000,000 becomes 1,700,000,000 seconds. Text that
        // does not parse, zero and earlier dates leave creationTime empty.
        if (av_parse_time(&microseconds, entry->value, 0) == 0 && microseconds > 0)
            facts.creationTime = double(microseconds) / 1e6;
    }
    avformat_close_input(&context);
    return facts;
}

Status readMovie(const fs::path& path, bool verifyContent, LibraryAsset& asset) {
    // Probed first, so that Asset::open only sees files the MPEG-4/QuickTime reader accepted.
    ContainerFacts container = probeContainer(path);
    if (!container.quickTimeFamily) return unreadable("not an MPEG-4 or QuickTime movie");
    auto movie = Asset::open(path);
    if (!movie) return unreadable(movie.error().description);
    auto track = (*movie)->firstTrack(MediaType::Video);
    if (!track) return unreadable("the movie has no video track");
    if (verifyContent) {
        ImageGenerator generator(*movie);
        if (auto frame = generator.copyImage(MediaTime::zero()); !frame)
            return unreadable(frame.error().description);
    }
    // The size the clip is shown at: a clip stored on its side stands up.
    Rect shown = track->preferredTransform.apply(
        Rect(0, 0, track->naturalSize.width, track->naturalSize.height));
    asset.mediaType = LibraryMediaType::Video;
    // A quarter turn shows a 1920 by 1080 clip as 1080 by 1920. abs guards against a negative
    // extent, and lround keeps 1079.9999 from becoming 1079.
    asset.pixelWidth = int(std::lround(std::abs(shown.width())));
    asset.pixelHeight = int(std::lround(std::abs(shown.height())));
    asset.duration = (*movie)->duration().seconds();
    if (container.creationTime) asset.creationDate = *container.creationTime;
    return success();
}

} // namespace

std::optional<LibraryMediaType> MediaFileReader::mediaTypeForPath(const fs::path& path) {
    std::string ext = lowerExtension(path);
    for (const auto& [known, type] : kExtensions)
        if (ext == known) return type;
    return std::nullopt;
}

std::optional<std::string> MediaFileReader::libraryExtension(const fs::path& path) {
    if (!mediaTypeForPath(path)) return std::nullopt;
    // Keeps the spelling of the source, so IMG.JPEG gives .jpeg and not .jpg.
    return "." + lowerExtension(path);
}

// Uses the calls that report through error_code, so a file deleted between them gives nothing
// rather than an exception. The time counts from the file clock's epoch, good for comparing with
// an earlier stamp; secondsSince1970 turns it into a date.
std::optional<MediaFileReader::FileStamp> MediaFileReader::stamp(const fs::path& path) {
    std::error_code error;
    auto status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    auto size = fs::file_size(path, error);
    if (error) return std::nullopt;
    auto time = fs::last_write_time(path, error);
    if (error) return std::nullopt;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    return FileStamp{int64_t(ns.count()), int64_t(size)};
}

Result<LibraryAsset> MediaFileReader::read(const fs::path& path, bool verifyContent) {
    auto type = mediaTypeForPath(path);
    if (!type) return photoLibraryError(kPhotoLibraryUnsupportedType, "not a photo or video file");
    // Taken before the contents are read: if the file changes meanwhile, the asset carries the
    // older stamp and the next scan reads it again.
    auto fileStamp = stamp(path);
    if (!fileStamp) return unreadable("the file cannot be read");
    LibraryAsset asset;
    asset.filePath = path;
    asset.modificationTime = fileStamp->modificationTime;
    asset.fileSize = fileStamp->size;
    asset.creationDate = secondsSince1970(fileStamp->modificationTime);
    Status read = *type == LibraryMediaType::Image ? readPicture(path, verifyContent, asset)
                                                   : readMovie(path, verifyContent, asset);
    if (!read) return read.error();
    return asset;
}

} // namespace duet
