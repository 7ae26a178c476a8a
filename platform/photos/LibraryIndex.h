#pragma once

#include "platform/base/Error.h"
#include "platform/photos/LibraryAsset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace duet {

// Errors of the photo library use the domain "PhotoLibrary" and these codes.
enum PhotoLibraryErrorCode : int {
    kPhotoLibraryNotAuthorized = 1, // access is not "authorized"
    kPhotoLibraryDatabase,          // the index cannot be opened, read or written
    kPhotoLibraryUnreadableFile,    // not a picture or movie we can read
    kPhotoLibraryUnsupportedType,   // a file type the library does not keep
    kPhotoLibraryCannotWrite,       // the library folder or a copy cannot be written
    kPhotoLibraryNoSuchAsset,       // the identifier is not in the library
};
Error photoLibraryError(PhotoLibraryErrorCode code, std::string description);

// A file a scan could not read, remembered so that it is reported once and not reopened
// until it changes.
struct SkippedFile {
    int64_t modificationTime = 0;
    int64_t fileSize = 0;
    std::string reason;
};

// The SQLite index of the library's files: one row per asset, found by identifier or path
// and listed by media type, newest first. Every statement binds its values; nothing from a
// file name or identifier ever becomes SQL text. Not thread-safe: the owner locks.
class LibraryIndex {
public:
    // Opens or creates the database file, creating its tables when missing.
    static Result<std::unique_ptr<LibraryIndex>> open(const std::filesystem::path& file);
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex&) = delete;
    LibraryIndex& operator=(const LibraryIndex&) = delete;

    // Every asset by its file path: what a rescan compares the folders with.
    Result<std::map<std::filesystem::path, LibraryAsset>> assetsByPath() const;
    // Newest first, equal dates by identifier.
    Result<std::vector<LibraryAsset>> assets(LibraryMediaType type) const;
    Result<std::optional<LibraryAsset>> asset(const std::string& identifier) const;

    Result<std::map<std::filesystem::path, SkippedFile>> skippedFiles() const;

    // Writes are grouped: every insert, update and removal between begin and commit lands
    // together or not at all.
    Status begin();
    Status commit();
    void rollback();
    // Inserts the asset or replaces the row with its identifier.
    Status store(const LibraryAsset& asset);
    Status remove(const std::string& identifier);
    Status storeSkipped(const std::filesystem::path& path, const SkippedFile& file);
    Status forgetSkipped(const std::filesystem::path& path);

private:
    class Statement;
    explicit LibraryIndex(sqlite3* db);
    Status execute(const char* sql) const;
    Result<std::vector<LibraryAsset>> query(const char* sql, const std::vector<std::string>& text,
                                            std::optional<int> number) const;
    Error failure(const std::string& what) const;

    sqlite3* db_;
};

} // namespace duet
