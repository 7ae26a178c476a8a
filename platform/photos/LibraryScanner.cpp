/*
 * Compares the media files under the library folders with the index and writes the differences
 * back. scan loads what the index knows, compare takes out the files it finds again and lists the
 * ones to open, readAll opens those in parallel, and write stores the outcome in one transaction.
 * Known passes through these steps: what compare leaves in it is what write deletes, so compare
 * needs the full file list. Files are matched by path alone, so a renamed file counts as one
 * removed and one added and gets a new identifier.
 */
#include "platform/photos/LibraryScanner.h"

#include "platform/base/Console.h"
#include "platform/base/ParallelFor.h"
#include "platform/photos/LocalIdentifier.h"
#include "platform/photos/MediaFileReader.h"

#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace duet {
namespace {

// Looks at the last path component only, so a library folder that itself lies below a dotted
// folder is still scanned.
bool isHidden(const fs::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

// A file the index has to learn about, and what reading it gave.
struct Pending {
    fs::path path;
    MediaFileReader::FileStamp stamp;
    std::optional<LibraryAsset> known;
    // Empty until readAll fills it; write and skip dereference it without a check.
    std::optional<Result<LibraryAsset>> read;
};

// What the index knew before the scan; entries are taken out as their files are found, so
// what is left at the end is gone from the folders.
struct Known {
    std::map<fs::path, LibraryAsset> assets;
    std::map<fs::path, SkippedFile> skipped;
};

// Any difference counts as a change, even an older time, as when a backup is copied over the file.
bool sameStamp(const MediaFileReader::FileStamp& stamp, int64_t time, int64_t size) {
    return stamp.modificationTime == time && stamp.size == size;
}

std::vector<Pending> compare(const std::vector<fs::path>& files, Known& known,
                             ScanSummary& summary) {
    std::vector<Pending> pending;
    for (const auto& path : files) {
        auto stamp = MediaFileReader::stamp(path);
        if (!stamp) continue; // gone since the listing
        std::optional<LibraryAsset> before;
        if (auto found = known.assets.find(path); found != known.assets.end()) {
            // Moved into the pending entry so that write can keep the identifier. It is erased
            // whether or not the stamp matches, or write would delete the asset as gone.
            before = std::move(found->second);
            known.assets.erase(found);
            if (sameStamp(*stamp, before->modificationTime, before->fileSize)) {
                ++summary.unchanged;
                continue;
            }
        }
        if (auto found = known.skipped.find(path); found != known.skipped.end()) {
            bool same = sameStamp(*stamp, found->second.modificationTime, found->second.fileSize);
            known.skipped.erase(found);
            if (same) { // still the file that could not be read, already reported
                ++summary.skipped;
                continue;
            }
        }
        pending.push_back({path, *stamp, std::move(before), std::nullopt});
    }
    return pending;
}

void readAll(std::vector<Pending>& pending) {
    // Each worker touches only the elements of its own range and the vector is not resized here,
    // so no lock is needed.
    parallelFor(0, int(pending.size()), 4, [&pending](int begin, int end) {
        for (int i = begin; i < end; ++i)
            pending[size_t(i)].read = MediaFileReader::read(pending[size_t(i)].path);
    });
}

Status skip(LibraryIndex& index, const Pending& file, ScanSummary& summary) {
    const Error& error = file.read->error();
    console().line("Skipping unreadable library file: " + file.path.string() + ": " +
                   error.description);
    ++summary.skipped;
    // Keeps the stamp taken before the file was read, so a file that changed during the read has a
    // different stamp at the next scan and is tried again.
    if (auto kept = index.storeSkipped(
            file.path, {file.stamp.modificationTime, file.stamp.size, error.description});
        !kept)
        return kept;
    // A file that was indexed and can no longer be read counts twice, once as skipped and once as
    // removed.
    if (!file.known) return success();
    ++summary.removed;
    return index.remove(file.known->localIdentifier);
}

Status write(LibraryIndex& index, std::vector<Pending>& pending, const Known& gone,
             ScanSummary& summary) {
    for (auto& file : pending) {
        Result<LibraryAsset>& read = *file.read;
        if (!read) {
            if (auto skipped = skip(index, file, summary); !skipped) return skipped;
            continue;
        }
        // A changed file keeps its identifier, so whatever refers to the asset still finds it.
        read->localIdentifier = file.known ? file.known->localIdentifier : makeLocalIdentifier();
        if (auto stored = index.store(*read); !stored) return stored;
        if (auto forgotten = index.forgetSkipped(file.path); !forgotten) return forgotten;
        ++(file.known ? summary.changed : summary.added);
    }
    for (const auto& [path, asset] : gone.assets) {
        if (auto removed = index.remove(asset.localIdentifier); !removed) return removed;
        ++summary.removed;
    }
    for (const auto& [path, file] : gone.skipped)
        if (auto forgotten = index.forgetSkipped(path); !forgotten) return forgotten;
    return success();
}

} // namespace

std::string ScanSummary::toString() const {
    return std::to_string(total) + " assets: " + std::to_string(added) + " added, " +
           std::to_string(changed) + " changed, " + std::to_string(removed) + " removed, " +
           std::to_string(unchanged) + " unchanged, " + std::to_string(skipped) + " skipped";
}

LibraryScanner::LibraryScanner(std::vector<fs::path> folders, std::set<fs::path> quietFolders)
    : folders_(std::move(folders)), quiet_(std::move(quietFolders)) {}

std::vector<fs::path> LibraryScanner::mediaFiles() const {
    std::set<fs::path> files;
    for (const auto& folder : folders_) {
        std::error_code error;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            error);
        for (fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            if (isHidden(it->path())) {
                // Must come before the increment, which would otherwise descend into the folder.
                if (it->is_directory(error)) it.disable_recursion_pending();
                continue;
            }
            // Normalizing and the set together keep a file once when folders overlap: with /a and
            // /a/b both listed, /a/b/c.jpg is reached twice and kept once.
            if (it->is_regular_file(error) && MediaFileReader::mediaTypeForPath(it->path()))
                files.insert(it->path().lexically_normal());
        }
        // A folder that went away (an unplugged disk, a renamed folder) shows nothing; its
        // assets leave the index with this scan.
        if (error && !quiet_.count(folder))
            console().line("Skipping library folder " + folder.string() + ": " + error.message());
    }
    return {files.begin(), files.end()};
}

Result<ScanSummary> LibraryScanner::scan(LibraryIndex& index) const {
    auto assets = index.assetsByPath();
    if (!assets) return assets.error();
    auto skipped = index.skippedFiles();
    if (!skipped) return skipped.error();
    Known known{std::move(*assets), std::move(*skipped)};
    ScanSummary summary;
    // Listing and reading happen before begin, so the transaction is not held open during the slow
    // part.
    std::vector<Pending> pending = compare(mediaFiles(), known, summary);
    readAll(pending);
    if (auto began = index.begin(); !began) return began.error();
    if (auto written = write(index, pending, known, summary); !written) {
        index.rollback();
        return written.error();
    }
    if (auto committed = index.commit(); !committed) {
        index.rollback();
        return committed.error();
    }
    // Removed and skipped files have no asset: 9 unchanged, 2 added and 1 changed make 12.
    summary.total = summary.unchanged + summary.added + summary.changed;
    return summary;
}

} // namespace duet
