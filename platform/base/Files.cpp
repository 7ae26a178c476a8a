#include "platform/base/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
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

// A folder opens as a stream on Linux, and reading it then throws: it is refused here.
Result<std::ifstream> openToRead(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fileError(path, "cannot read a folder", EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in) return fileError(path, "cannot open", errno ? errno : ENOENT);
    return in;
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
fs::path Files::temp() {
    return ensureFolder(workRoot() / "tmp");
}

void Files::setWorkRoot(const fs::path& root) {
    std::lock_guard lock(workRootMutex);
    workRootPath = root;
}

Result<std::vector<uint8_t>> readFile(const fs::path& path) {
    auto opened = openToRead(path);
    if (!opened) return opened.error();
    std::ifstream& in = opened.value();
    std::error_code ec;
    // One read of the whole size: going through a stream iterator costs a call per byte,
    // which made reading a picture slower than decoding its header. The file may still grow
    // or shrink meanwhile (a special file reports no size), so whatever is left is read on.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path, ec)) * !ec);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in) {
        char chunk[65536];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    if (in.bad()) return fileError(path, "cannot read", errno ? errno : EIO);
    return bytes;
}

Result<std::vector<uint8_t>> readFileStart(const fs::path& path, std::size_t limit) {
    auto opened = openToRead(path);
    if (!opened) return opened.error();
    std::ifstream& in = opened.value();
    std::vector<uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(limit));
    if (in.bad()) return fileError(path, "cannot read", errno ? errno : EIO);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

Status writeFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string hidden = path.filename().string();
    hidden.insert(hidden.begin(), '.');
    std::string tmpl = (dir / (hidden + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fileError(path, "cannot write", errno);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fileError(path, "cannot write", err);
        }
        done += size_t(n);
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
