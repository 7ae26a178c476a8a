#pragma once

#include "platform/base/Error.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/MediaFileReader.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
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

// How far a scan has come: files read of those it has to read (new and changed ones).
struct ScanProgress {
    int read = 0;
    int toRead = 0;
    bool finished = false;
};

// One scan of the library folders against the index, taken in steps: each step reads a few
// files (on every core) without the index, then writes what they gave in one transaction,
// so that a long first scan never keeps the index, or the queue it runs on, for long. The
// newest files (by modification time) are read first, so a grid filling as the scan goes
// shows the newest pictures early. Removals of files that are gone land with the first
// write. The caller guards the index: readNext touches none of it, the rest must hold its
// lock.
class LibraryScan {
public:
    // The first step reads a few files, so that a grid shows its first pictures soon; each
    // step after it reads twice as many, up to the largest, so that a long scan does not
    // pay for many small transactions.
    static constexpr std::size_t kFirstStepFiles = 32, kLargestStepFiles = 512;
    // How many files step `index` (from 0) reads at most.
    static constexpr std::size_t stepFiles(std::size_t index) {
        return index >= 5 ? kLargestStepFiles
                          : std::min(kLargestStepFiles, kFirstStepFiles << index);
    }

    // Compares the folders' media files with what the index knows.
    static Result<LibraryScan> compare(const LibraryIndex& index,
                                       const std::vector<std::filesystem::path>& files);

    bool done() const { return removalsWritten_ && written_ >= pending_.size(); }
    // Reads the files of the next step.
    void readNext();
    // Reads every file left, for a scan that nobody watches: one step, one transaction.
    void readRest();
    // Writes the files read since the last write (and, the first time, the removals).
    Status writeRead(LibraryIndex& index);

    ScanProgress progress() const;
    // The summary so far; total counts the assets the scan has kept or added.
    ScanSummary summary() const;

private:
    // A file the index has to learn about, and what reading it gave.
    struct Pending {
        std::filesystem::path path;
        MediaFileReader::FileStamp stamp;
        std::optional<LibraryAsset> known;
        std::optional<Result<LibraryAsset>> read;
    };
    // What the index knew before the scan; entries are taken out as their files are found,
    // so what is left is gone from the folders.
    struct Known {
        std::map<std::filesystem::path, LibraryAsset> assets;
        std::map<std::filesystem::path, SkippedFile> skipped;
    };

    LibraryScan() = default;
    void readUpTo(std::size_t end);
    Status skip(LibraryIndex& index, const Pending& file);
    Status store(LibraryIndex& index, Pending& file);
    Status removeGone(LibraryIndex& index);
    Status writeBatch(LibraryIndex& index);

    std::vector<Pending> pending_;
    Known known_;
    ScanSummary summary_;
    std::size_t written_ = 0, next_ = 0, steps_ = 0;
    bool removalsWritten_ = false;
};

} // namespace duet
