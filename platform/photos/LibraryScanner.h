#pragma once

#include "platform/base/Error.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/LibraryScan.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace duet {

// Brings the index up to date with the library folders. Files are compared by path,
// modification time and size; only new and changed ones are opened, on every core (a scan
// in the background goes a few at a time: see LibraryScan). Hidden files and folders (a leading
// dot: the library's own partial copies among them) are not looked at, nor are links to folders
// followed. A folder that is gone or cannot be read, a link that leads nowhere or round in a loop,
// is skipped with a console line, except the quiet folders, which may simply not exist yet.
class LibraryScanner {
public:
    explicit LibraryScanner(std::vector<std::filesystem::path> folders,
                            std::set<std::filesystem::path> quietFolders = {});

    // Lists the folders (without the lock) and compares them with the index (holding
    // `indexLock`, which guards `index`).
    Result<LibraryScan> begin(const LibraryIndex& index, std::mutex& indexLock) const;
    // A whole scan in one step: every file read, then written in one transaction;
    // `indexLock` is held only while the index is read or written.
    Result<ScanSummary> scan(LibraryIndex& index, std::mutex& indexLock) const;

    // The media files under the folders, each once, sorted.
    std::vector<std::filesystem::path> mediaFiles() const;

private:
    void collect(const std::filesystem::path& folder, std::set<std::filesystem::path>& files) const;
    void collectLink(const std::filesystem::path& link,
                     std::set<std::filesystem::path>& files) const;

    std::vector<std::filesystem::path> folders_;
    std::set<std::filesystem::path> quiet_;
};

} // namespace duet
