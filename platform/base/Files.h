#pragma once

#include "platform/base/Error.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace duet {

// The app's folders. The home is $DUET_HOME, else $XDG_DATA_HOME/duet, else
// ~/.local/share/duet. Each call creates the folder when it is missing.
class Files {
public:
    static std::filesystem::path home();
    static std::filesystem::path documents(); // home/Documents, or Documents in the work root
    static std::filesystem::path temp();      // home/tmp, or tmp in the work root

    // Points documents() and temp() into `root` instead of the home, so that a process
    // whose writers use fixed file names never meets another process's files; an empty
    // path points them back at the home. The home itself (settings, library) stays shared.
    static void setWorkRoot(const std::filesystem::path& root);
};

// Reads a whole regular file, never more than the size it had when it was opened. Errors use
// the domain "File": a folder, a device, a pipe or a socket is refused (EISDIR, EINVAL), and
// so is a file larger than `maxBytes` (EFBIG), before anything is read.
Result<std::vector<uint8_t>> readFile(const std::filesystem::path& path,
                                      std::uint64_t maxBytes = UINT64_MAX);
// Reads at most the first `limit` bytes of a regular file (all of a shorter one).
Result<std::vector<uint8_t>> readFileStart(const std::filesystem::path& path, std::size_t limit);
// The first `limit` bytes of a regular file and its last `tailLength` (which may overlap
// them), in one opening; `size` is the file's size then.
struct FileEnds {
    std::vector<uint8_t> start, tail;
    std::uint64_t size = 0;
};
Result<FileEnds> readFileEnds(const std::filesystem::path& path, std::size_t limit,
                              std::size_t tailLength);

// Writes through a temporary file in the same folder and renames it over the target, so
// a failed write leaves the previous file as it was.
Status writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
Status writeFileAtomically(const std::filesystem::path& path, const std::string& text);
// The same with the content of the file at `from`.
Status copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& path);

// Removes the file at path when there is one; a file that is not there is no error. A
// refused removal says why ("cannot remove PATH: Permission denied"), so that what fails
// later because the file is still in the way can give the real cause.
Status removeFileIfPresent(const std::filesystem::path& path);
// The same for whatever lies at the path, a folder with all it holds included.
Status removeTreeIfPresent(const std::filesystem::path& path);

// Renames from to path unless path already exists, in one step: a file that appears at path
// between a check and a rename would otherwise be replaced. The error's code is EEXIST then.
Status renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& path);

} // namespace duet
