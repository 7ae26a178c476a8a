#include "platform/photos/LibraryFolder.h"

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/photos/ExifBlock.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/MediaFileReader.h"
#include "platform/photos/ResultFileName.h"

#include <cerrno>
#include <chrono>

namespace fs = std::filesystem;

namespace duet {
namespace {

constexpr double kJpegQuality = 0.92;
// Results saved within one second are numbered; past this many something else is wrong.
constexpr int kMaxNamesTried = 10000;

double now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Error cannotWrite(const std::string& what, const std::error_code& error) {
    return photoLibraryError(kPhotoLibraryCannotWrite, what + ": " + error.message());
}

// Takes a half-made file away. The error is made before, from the failure's own code: the
// removal has one of its own, which would otherwise read "Success".
Error discardIncoming(const fs::path& incoming, Error why) {
    std::error_code ignored;
    fs::remove(incoming, ignored);
    return why;
}

} // namespace

LibraryFolder::LibraryFolder(fs::path folder, Clock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

Result<LibraryAsset> LibraryFolder::create(const ChangeRequest::Creation& creation) const {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) return cannotWrite("cannot create the library folder " + folder_.string(), error);
    auto made = creation.image ? writeImage(creation) : copyFile(creation);
    if (made) return made;
    // Said once here, so every reason reads "Cannot add <what>: <why>".
    std::string what = creation.image ? "the picture" : creation.source.filename().string();
    // Domain and code pass through unchanged, so callers can still branch on them; only the
    // description is reworded.
    return Error{made.error().domain, made.error().code,
                 "Cannot add " + what + " to the photo library: " + made.error().description};
}

Result<LibraryAsset> LibraryFolder::copyFile(const ChangeRequest::Creation& creation) const {
    const fs::path& source = creation.source;
    auto extension = MediaFileReader::libraryExtension(source);
    if (!extension || MediaFileReader::mediaTypeForPath(source) != creation.mediaType)
        return photoLibraryError(kPhotoLibraryUnsupportedType,
                                 "not a " + std::string(mediaTypeName(creation.mediaType)) +
                                     " file the library keeps");
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return photoLibraryError(kPhotoLibraryUnreadableFile, "no such file");
    fs::path incoming = folder_ / (".incoming-" + creation.identifier + *extension);
    fs::copy_file(source, incoming, fs::copy_options::overwrite_existing, error);
    if (error) return discardIncoming(incoming, cannotWrite("cannot copy it", error));
    // A photo keeps its date when it moves into the library, even one without Exif.
    if (auto time = fs::last_write_time(source, error); !error)
        fs::last_write_time(incoming, time, error);
    return settle(incoming, *extension, creation.mediaType);
}

Result<LibraryAsset> LibraryFolder::writeImage(const ChangeRequest::Creation& creation) const {
    auto pixels = creation.image->uprightBitmap();
    if (!pixels || pixels->isEmpty())
        return photoLibraryError(kPhotoLibraryUnreadableFile, "the picture has no pixels");
    // Transparency only survives as PNG; everything else goes in as a camera would store
    // it, a JPEG with its date.
    bool opaque = pixels->isOpaque();
    auto bytes = opaque ? encodeJPEG(*pixels, kJpegQuality) : encodePNG(*pixels);
    if (!bytes) return bytes.error();
    // A result made from a photo keeps the photo's date, camera and lens; a JPEG the JPEG
    // sheet made is stored as those very bytes, which already carry them.
    bool dated = false;
    if (auto sheetBytes = jpegDataOf(*creation.image);
        sheetBytes && opaque && !jpegExifBlock(*sheetBytes).empty()) {
        *bytes = *sheetBytes;
        dated = true;
    } else if (opaque && creation.image->exif()) {
        *bytes = withPhotoMetadata(std::move(*bytes), creation.image->exif(), keepsLocation());
        dated = !jpegExifBlock(*bytes).empty();
    }
    if (opaque && !dated) {
        auto dated = ExifBlock::insertIntoJpeg(*bytes, ExifFields{now(), ImageOrientation::Up});
        if (!dated) return dated.error();
        *bytes = std::move(*dated);
    }
    std::string extension = opaque ? ".jpg" : ".png";
    fs::path incoming = folder_ / (".incoming-" + creation.identifier + extension);
    if (auto written = writeFileAtomically(incoming, *bytes); !written)
        return photoLibraryError(kPhotoLibraryCannotWrite, written.error().description);
    return settle(incoming, extension, LibraryMediaType::Image);
}

Result<LibraryAsset> LibraryFolder::settle(const fs::path& incoming, const std::string& extension,
                                           LibraryMediaType expected) const {
    std::error_code error;
    auto read = MediaFileReader::read(incoming, true);
    if (!read) return discardIncoming(incoming, read.error());
    if (read->mediaType != expected)
        return discardIncoming(incoming, photoLibraryError(kPhotoLibraryUnsupportedType,
                                                           "the file is of the wrong kind"));
    auto named = nameAfterNow(incoming, extension);
    if (!named) return discardIncoming(incoming, named.error());
    read->filePath = named->lexically_normal();
    return read;
}

// The result takes the first free name of its time; a name taken between the look and the
// rename is never replaced, the next one is tried.
Result<fs::path> LibraryFolder::nameAfterNow(const fs::path& incoming,
                                             const std::string& extension) const {
    auto when = clock_();
    for (int counter = 1; counter <= kMaxNamesTried; ++counter) {
        fs::path final = folder_ / ResultFileName::make(when, extension, counter);
        Status renamed = renameWithoutReplacing(incoming, final);
        if (renamed) return final;
        if (renamed.error().code != EEXIST)
            return photoLibraryError(kPhotoLibraryCannotWrite, renamed.error().description);
    }
    return photoLibraryError(kPhotoLibraryCannotWrite,
                             "every name for a result of this second is taken in " +
                                 folder_.string());
}

// Best effort: a failure is not reported, and a file that is already gone counts as removed.
void LibraryFolder::discard(const LibraryAsset& asset) const {
    std::error_code error;
    fs::remove(asset.filePath, error);
}

} // namespace duet
