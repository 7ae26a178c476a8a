#include "SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace duet::test {

SmallDisk::SmallDisk(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    if (::mount("duet-test-disk", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=1m,mode=0755") == 0) {
        mounted_ = true;
        return;
    }
    whyNot_ = "skipped: a full or read-only disk is made by mounting a small tmpfs over " +
              folder_.string() + ", which needs root: " + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // Detached, so a descriptor some writer still holds cannot keep the folder covered.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::fill() const {
    int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(64 * 1024, 0);
    // Large blocks first, then single bytes for the rest of the last page.
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == ssize_t(size)) {
        }
    ::close(fd);
}

void SmallDisk::makeReadOnly() const {
    ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
            nullptr);
}

} // namespace duet::test
