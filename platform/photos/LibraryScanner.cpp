#include "platform/photos/LibraryScanner.h"

#include "platform/base/Console.h"
#include "platform/photos/MediaFileReader.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace duet {
namespace {

// Looks at the last path component only, so a library folder that itself lies below a dotted
// folder is still scanned.
bool isHidden(const fs::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

void skipFolder(const fs::path& folder, const std::error_code& error) {
    console().line("Skipping library folder " + folder.string() + ": " + error.message());
}

void skipLink(const fs::path& link, const std::string& why) {
    console().line("Skipping library link " + link.string() + ": " + why);
}

// Whether `inside` is `folder` or lies under it.
bool within(const fs::path& inside, const fs::path& folder) {
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), inside.begin(), inside.end());
    return end == folder.end();
}

} // namespace

LibraryScanner::LibraryScanner(std::vector<fs::path> folders, std::set<fs::path> quietFolders)
    : folders_(std::move(folders)), quiet_(std::move(quietFolders)) {}

// A link to a picture or movie counts as that file, as it always did; a link to a folder is
// not followed (it might lead anywhere on the disk), but one that leads back into the
// folder it sits in is a loop, and that is said, as a link that leads nowhere is.
void LibraryScanner::collectLink(const fs::path& link, std::set<fs::path>& files) const {
    std::error_code error;
    fs::file_status target = fs::status(link, error);
    if (error.value() == ELOOP) return skipLink(link, "it is a symlink loop");
    if (error || !fs::exists(target)) return skipLink(link, "it leads nowhere (a dangling link)");
    if (fs::is_directory(target)) {
        fs::path resolved = fs::canonical(link, error);
        fs::path parent = fs::canonical(link.parent_path(), error);
        if (!error && within(parent, resolved))
            skipLink(link, "it leads back to a folder it is in (a symlink loop)");
        return;
    }
    if (fs::is_regular_file(target) && MediaFileReader::mediaTypeForPath(link))
        files.insert(link.lexically_normal());
}

void LibraryScanner::collect(const fs::path& folder, std::set<fs::path>& files) const {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (isHidden(path)) continue;
        std::error_code kind;
        if (it->is_symlink(kind))
            collectLink(path, files);
        else if (it->is_directory(kind))
            collect(path, files);
        else if (it->is_regular_file(kind) && MediaFileReader::mediaTypeForPath(path))
            files.insert(path.lexically_normal());
    }
    // A folder that went away (an unplugged disk, a renamed folder) or that we may not read
    // shows nothing; its assets leave the index with this scan.
    if (error && !(quiet_.count(folder) && error == std::errc::no_such_file_or_directory))
        skipFolder(folder, error);
}

std::vector<fs::path> LibraryScanner::mediaFiles() const {
    std::set<fs::path> files;
    for (const auto& folder : folders_)
        collect(folder, files);
    return {files.begin(), files.end()};
}

Result<LibraryScan> LibraryScanner::begin(const LibraryIndex& index, std::mutex& indexLock) const {
    std::vector<fs::path> files = mediaFiles();
    std::lock_guard lock(indexLock);
    return LibraryScan::compare(index, files);
}

Result<ScanSummary> LibraryScanner::scan(LibraryIndex& index, std::mutex& indexLock) const {
    auto scan = begin(index, indexLock);
    if (!scan) return scan.error();
    scan->readRest();
    std::lock_guard lock(indexLock);
    if (auto written = scan->writeRead(index); !written) return written.error();
    return scan->summary();
}

} // namespace duet
