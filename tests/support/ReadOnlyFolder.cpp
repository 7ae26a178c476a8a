#include "ReadOnlyFolder.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace duet::test {

namespace {
constexpr uid_t nobody = 65534;
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), previous_(std::filesystem::status(folder_).permissions()) {
    namespace fs = std::filesystem;
    // Readable and searchable by everyone, so the unprivileged identity can still read the
    // files inside, but writable by no one.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    if (::geteuid() == 0) {
        ::setfsuid(nobody);
        droppedRoot_ = true;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (droppedRoot_) ::setfsuid(0);
    std::error_code ec;
    std::filesystem::permissions(folder_, previous_, ec);
}

} // namespace duet::test
