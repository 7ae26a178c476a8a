#include "platform/photos/LibraryScan.h"

#include "platform/base/Console.h"
#include "platform/base/ParallelFor.h"
#include "platform/photos/LocalIdentifier.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace duet {
namespace {

bool sameStamp(const MediaFileReader::FileStamp& stamp, int64_t time, int64_t size) {
    return stamp.modificationTime == time && stamp.size == size;
}

} // namespace

std::string ScanSummary::toString() const {
    return std::to_string(total) + " assets: " + std::to_string(added) + " added, " +
           std::to_string(changed) + " changed, " + std::to_string(removed) + " removed, " +
           std::to_string(unchanged) + " unchanged, " + std::to_string(skipped) + " skipped";
}

Result<LibraryScan> LibraryScan::compare(const LibraryIndex& index,
                                         const std::vector<fs::path>& files) {
    auto assets = index.assetsByPath();
    if (!assets) return assets.error();
    auto skipped = index.skippedFiles();
    if (!skipped) return skipped.error();
    LibraryScan scan;
    scan.known_ = {std::move(*assets), std::move(*skipped)};
    Known& known = scan.known_;
    for (const auto& path : files) {
        auto stamp = MediaFileReader::stamp(path);
        if (!stamp) continue; // gone since the listing
        std::optional<LibraryAsset> before;
        if (auto found = known.assets.find(path); found != known.assets.end()) {
            before = std::move(found->second);
            known.assets.erase(found);
            if (sameStamp(*stamp, before->modificationTime, before->fileSize)) {
                ++scan.summary_.unchanged;
                continue;
            }
        }
        if (auto found = known.skipped.find(path); found != known.skipped.end()) {
            bool same = sameStamp(*stamp, found->second.modificationTime, found->second.fileSize);
            known.skipped.erase(found);
            if (same) { // still the file that could not be read, already reported
                ++scan.summary_.skipped;
                continue;
            }
        }
        scan.pending_.push_back({path, *stamp, std::move(before), std::nullopt});
    }
    // Newest first, as the grid shows them; equal times keep the listing's order.
    std::stable_sort(scan.pending_.begin(), scan.pending_.end(),
                     [](const Pending& a, const Pending& b) {
                         return a.stamp.modificationTime > b.stamp.modificationTime;
                     });
    return scan;
}

void LibraryScan::readNext() {
    readUpTo(std::min(pending_.size(), next_ + stepFiles(steps_++)));
}

void LibraryScan::readRest() {
    readUpTo(pending_.size());
}

void LibraryScan::readUpTo(std::size_t end) {
    const std::size_t begin = next_;
    parallelFor(int(begin), int(end), 1, [this](int from, int to) {
        for (int i = from; i < to; ++i)
            pending_[size_t(i)].read = MediaFileReader::read(pending_[size_t(i)].path);
    });
    next_ = end;
}

Status LibraryScan::skip(LibraryIndex& index, const Pending& file) {
    const Error& error = file.read->error();
    console().line("Skipping unreadable library file: " + file.path.string() + ": " +
                   error.description);
    ++summary_.skipped;
    if (auto kept = index.storeSkipped(
            file.path, {file.stamp.modificationTime, file.stamp.size, error.description});
        !kept)
        return kept;
    if (!file.known) return success();
    ++summary_.removed;
    return index.remove(file.known->localIdentifier);
}

Status LibraryScan::store(LibraryIndex& index, Pending& file) {
    Result<LibraryAsset>& read = *file.read;
    if (!read) return skip(index, file);
    read->localIdentifier = file.known ? file.known->localIdentifier : makeLocalIdentifier();
    if (auto stored = index.store(*read); !stored) return stored;
    if (auto forgotten = index.forgetSkipped(file.path); !forgotten) return forgotten;
    ++(file.known ? summary_.changed : summary_.added);
    return success();
}

Status LibraryScan::removeGone(LibraryIndex& index) {
    for (const auto& [path, asset] : known_.assets) {
        if (auto removed = index.remove(asset.localIdentifier); !removed) return removed;
        ++summary_.removed;
    }
    for (const auto& [path, file] : known_.skipped)
        if (auto forgotten = index.forgetSkipped(path); !forgotten) return forgotten;
    return success();
}

Status LibraryScan::writeBatch(LibraryIndex& index) {
    if (!removalsWritten_)
        if (auto removed = removeGone(index); !removed) return removed;
    for (; written_ < next_; ++written_)
        if (auto stored = store(index, pending_[written_]); !stored) return stored;
    return success();
}

Status LibraryScan::writeRead(LibraryIndex& index) {
    // A failed batch leaves the index as the batches before it left it; the counts of the
    // batch go with it.
    const ScanSummary before = summary_;
    const std::size_t writtenBefore = written_;
    Status written = index.begin();
    if (written) written = writeBatch(index);
    if (written) written = index.commit();
    if (!written) {
        index.rollback();
        summary_ = before;
        written_ = writtenBefore;
        return written;
    }
    removalsWritten_ = true;
    return success();
}

ScanProgress LibraryScan::progress() const {
    return {int(written_), int(pending_.size()), done()};
}

ScanSummary LibraryScan::summary() const {
    ScanSummary summary = summary_;
    summary.total = summary.unchanged + summary.added + summary.changed;
    return summary;
}

} // namespace duet
