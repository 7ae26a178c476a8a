#include "platform/base/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duet {

namespace {

fs::path ensureFolder(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

std::mutex workRootMutex;
fs::path workRootPath;

// Where documents and temporary files go: the work root when one is set, else the home.
fs::path workRoot() {
    {
        std::lock_guard lock(workRootMutex);
        if (!workRootPath.empty()) return workRootPath;
    }
    return Files::home();
}

Error fileError(const fs::path& path, const std::string& what, int err) {
    return Error{"File", err, what + " " + path.string() + ": " + std::strerror(err)};
}

// An open file descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

std::string sizeText(std::uint64_t bytes) {
    if (bytes < (1u << 20)) return std::to_string(bytes) + " bytes";
    return std::to_string(bytes >> 20) + " MB";
}

// Only regular files are read: a folder, a device (/dev/zero never ends), a pipe or a
// socket is refused before a byte is read. The open does not wait for a pipe's writer.
// `size` receives the file's size as it stands now; a larger file than `limit` is refused.
Result<std::unique_ptr<OpenFile>> openToRead(const fs::path& path, std::uint64_t limit,
                                             std::uint64_t& size) {
    auto file = std::make_unique<OpenFile>(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file->fd() < 0) return fileError(path, "cannot open", errno);
    struct stat info {};
    if (::fstat(file->fd(), &info) != 0) return fileError(path, "cannot read", errno);
    if (S_ISDIR(info.st_mode)) return fileError(path, "cannot read a folder", EISDIR);
    if (!S_ISREG(info.st_mode))
        return Error{"File", EINVAL,
                     "cannot read " + path.string() +
                         ": not a regular file (a device, a pipe or a socket)"};
    size = std::uint64_t(info.st_size);
    if (size > limit)
        return Error{"File", EFBIG,
                     "cannot read " + path.string() + ": the file is " + sizeText(size) +
                         ", over the limit of " + sizeText(limit)};
    return file;
}

// Reads up to `length` bytes from the start; fewer when the file is shorter (it may have
// shrunk since it was measured). What it may have grown by is not read.
Result<std::vector<uint8_t>> readUpTo(const fs::path& path, const OpenFile& file,
                                      std::size_t length) {
    std::vector<uint8_t> bytes(length);
    std::size_t done = 0;
    while (done < length) {
        ssize_t got = ::read(file.fd(), bytes.data() + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fileError(path, "cannot read", errno);
        if (got == 0) break;
        done += std::size_t(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

fs::path Files::home() {
    if (const char* h = std::getenv("DUET_HOME"); h && *h) return ensureFolder(h);
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return ensureFolder(fs::path(x) / "duet");
    const char* u = std::getenv("HOME");
    return ensureFolder(fs::path(u && *u ? u : "/tmp") / ".local/share/duet");
}

fs::path Files::documents() {
    return ensureFolder(workRoot() / "Documents");
}
// The temporary files are the person's unsaved work (a cropped clip, a merged movie):
// the folder is theirs alone, whatever the umask or the modes of the folders above it.
fs::path Files::temp() {
    fs::path folder = ensureFolder(workRoot() / "tmp");
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return folder;
}

void Files::setWorkRoot(const fs::path& root) {
    std::lock_guard lock(workRootMutex);
    workRootPath = root;
}

Result<std::vector<uint8_t>> readFile(const fs::path& path, std::uint64_t maxBytes) {
    std::uint64_t size = 0;
    auto opened = openToRead(path, maxBytes, size);
    if (!opened) return opened.error();
    // One read of the checked size, and never more: a file that grows meanwhile cannot
    // make us allocate past what was checked.
    if (size > std::numeric_limits<std::size_t>::max())
        return fileError(path, "cannot read", EFBIG);
    return readUpTo(path, **opened, std::size_t(size));
}

Result<std::vector<uint8_t>> readFileStart(const fs::path& path, std::size_t limit) {
    std::uint64_t size = 0;
    auto opened = openToRead(path, std::numeric_limits<std::uint64_t>::max(), size);
    if (!opened) return opened.error();
    return readUpTo(path, **opened, std::size_t(std::min<std::uint64_t>(size, limit)));
}

Result<FileEnds> readFileEnds(const fs::path& path, std::size_t limit, std::size_t tailLength) {
    FileEnds ends;
    auto opened = openToRead(path, std::numeric_limits<std::uint64_t>::max(), ends.size);
    if (!opened) return opened.error();
    auto start = readUpTo(path, **opened, std::size_t(std::min<std::uint64_t>(ends.size, limit)));
    if (!start) return start.error();
    ends.start = std::move(*start);
    ends.tail.resize(std::size_t(std::min<std::uint64_t>(ends.size, tailLength)));
    const off_t at = off_t(ends.size - ends.tail.size());
    ssize_t got = ::pread((*opened)->fd(), ends.tail.data(), ends.tail.size(), at);
    if (got < 0) return fileError(path, "cannot read", errno);
    ends.tail.resize(std::size_t(got));
    return ends;
}

namespace {

// Writes `path` through a hidden temporary file beside it: `fill` writes the whole content
// to the descriptor it is given and returns 0 or the errno that stopped it, and only a file
// that is whole and on disk is renamed over the target.
Status replaceThroughTemporary(const fs::path& path, const std::function<int(int)>& fill) {
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string hidden = path.filename().string();
    hidden.insert(hidden.begin(), '.');
    std::string tmpl = (dir / (hidden + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fileError(path, "cannot write", errno);
    if (int err = fill(fd); err != 0) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return fileError(path, "cannot write", err);
    }
    // mkstemp makes the file private; give it the usual permissions of a document.
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return fileError(path, "cannot write", err);
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return fileError(path, "cannot replace", err);
    }
    return success();
}

} // namespace

Status writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    return replaceThroughTemporary(path, [&](int fd) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? errno : EIO;
            done += size_t(n);
        }
        return 0;
    });
}

Status copyFileAtomically(const fs::path& from, const fs::path& path) {
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return fileError(from, "cannot open", errno);
    struct stat info {};
    if (::fstat(source, &info) != 0) {
        int err = errno;
        ::close(source);
        return fileError(from, "cannot read", err);
    }
    // The kernel copies from file to file, so the content never passes through a buffer of
    // ours (a movie may be hundreds of megabytes).
    Status copied = replaceThroughTemporary(path, [&](int fd) {
        off_t offset = 0;
        while (offset < info.st_size) {
            ssize_t n = ::sendfile(fd, source, &offset, size_t(info.st_size - offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? errno : EIO;
        }
        return 0;
    });
    ::close(source);
    return copied;
}

Status removeFileIfPresent(const fs::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return success();
    // A folder at the path is removed only when empty, as a removal of the file would.
    if (errno == EISDIR && ::rmdir(path.c_str()) == 0) return success();
    return fileError(path, "cannot remove", errno);
}

Status removeTreeIfPresent(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) return fileError(path, "cannot remove", error.value());
    return success();
}

Status renameWithoutReplacing(const fs::path& from, const fs::path& path) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
        return fileError(path, errno == EEXIST ? "a file is in the way at" : "cannot move into",
                         errno);
    return success();
}

Status writeFileAtomically(const fs::path& path, const std::string& text) {
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace duet
