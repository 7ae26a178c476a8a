#pragma once

#include <filesystem>

namespace duet::test {

// Makes a folder read-only for the calling thread for the life of the object, so tests can
// check what a write into it does. Permission bits alone do not stop root, so when the test
// runs as root the thread also takes an unprivileged file-system identity meanwhile; that
// identity is per thread, and the rest of the process keeps its rights. The folders above
// must be searchable by everyone (a TempDir itself qualifies; folders inside it do not).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::perms previous_;
    bool droppedRoot_ = false;
};

} // namespace duet::test
