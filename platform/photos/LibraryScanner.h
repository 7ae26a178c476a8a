#pragma once

#include "platform/base/Error.h"
#include "platform/photos/LibraryIndex.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace duet {

// What a rescan found, compared with the index before it.
struct ScanSummary {
    int added = 0;     // new files read and indexed
    int changed = 0;   // files whose time or size changed, read again
    int removed = 0;   // indexed files that are gone (or no longer readable)
    int unchanged = 0; // files left as they were, not opened
    int skipped = 0;   // unreadable files; each is reported with a console line once,
                       // and not opened again until it changes
    int total = 0;     // assets in the index afterwards

    bool changedAnything() const { return added + changed + removed > 0; }
    // "12 assets: 2 added, 1 changed, 0 removed, 9 unchanged, 1 skipped"
    std::string toString() const;
};

// Brings the index up to date with the library folders. Files are compared by path,
// modification time and size; only new and changed ones are opened, on every core, and
// all the index writes land in one transaction. Hidden files and folders (a leading dot:
// the library's own partial copies among them) are not looked at. A folder that is gone
// or cannot be read is skipped with a console line (its assets leave the index), except
// the quiet ones, which may simply not exist yet.
class LibraryScanner {
public:
    explicit LibraryScanner(std::vector<std::filesystem::path> folders,
                            std::set<std::filesystem::path> quietFolders = {});

    Result<ScanSummary> scan(LibraryIndex& index) const;

    // The media files under the folders, each once, sorted.
    std::vector<std::filesystem::path> mediaFiles() const;

private:
    std::vector<std::filesystem::path> folders_;
    std::set<std::filesystem::path> quiet_;
};

} // namespace duet
