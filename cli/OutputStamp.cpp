#include "cli/OutputStamp.h"

#include <cerrno>
#include <string>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace duet::cli {

namespace {

constexpr const char* attributeName = "user.duet.batch-row";

enum class Stamp { Same, Other, Unsupported };

Stamp readStamp(const fs::path& path, const std::string& expected) {
    char value[64];
    ssize_t n = ::getxattr(path.c_str(), attributeName, value, sizeof value);
    if (n < 0) return errno == ENOTSUP ? Stamp::Unsupported : Stamp::Other;
    return std::string(value, size_t(n)) == expected ? Stamp::Same : Stamp::Other;
}

bool newerThan(fs::file_time_type time, const fs::path& other) {
    std::error_code ec;
    auto otherTime = fs::last_write_time(other, ec);
    return !ec && time >= otherTime;
}

} // namespace

bool OutputStamp::isUpToDate(const BatchJob& job) const {
    std::error_code ec;
    if (!fs::is_regular_file(job.output, ec)) return false;
    auto written = fs::last_write_time(job.output, ec);
    if (ec) return false;
    for (const auto& input : job.inputs)
        if (!newerThan(written, input)) return false;
    switch (readStamp(job.output, job.stamp)) {
    case Stamp::Same:
        return true;
    case Stamp::Other:
        return false;
    case Stamp::Unsupported:
        return newerThan(written, manifest_);
    }
    return false;
}

void OutputStamp::mark(const BatchJob& job) const {
    // A file system without attributes falls back on the manifest's time; nothing to do.
    ::setxattr(job.partial.c_str(), attributeName, job.stamp.data(), job.stamp.size(), 0);
}

} // namespace duet::cli
