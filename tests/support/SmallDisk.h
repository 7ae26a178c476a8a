#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace duet::test {

// The two ways a disk refuses a writer, each with the words the system gives for it.
struct DiskFault {
    const char* name;
    bool full; // else read-only
    const char* cause;
};
inline constexpr std::array<DiskFault, 2> kDiskFaults = {
    DiskFault{"full", true, "No space left on device"},
    DiskFault{"read-only", false, "Read-only file system"}};

// A small file system of its own (a 1 MB tmpfs) laid over an existing folder for the life of
// the object, so that a test can fill it up or make it read-only for every thread of the
// process, root or not: what a full or read-only disk does to a writer that works on the
// library's queue or an export thread. Mounting needs root (CAP_SYS_ADMIN); without it the
// object stays unmounted and whyNotMounted() says so, for the test to skip with that line.
class SmallDisk {
public:
    explicit SmallDisk(std::filesystem::path folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNotMounted() const { return whyNot_; }

    // Writes a filler file until not one byte more fits.
    void fill() const;
    // From now on nothing in it can be written, made or removed.
    void makeReadOnly() const;
    // Fills it or makes it read-only, as the fault says.
    void apply(const DiskFault& fault) const { fault.full ? fill() : makeReadOnly(); }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace duet::test
