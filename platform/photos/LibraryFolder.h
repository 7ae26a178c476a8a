#pragma once

#include "platform/base/Error.h"
#include "platform/photos/ChangeRequest.h"
#include "platform/photos/LibraryAsset.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace duet {

// The library's own folder, where created assets are written. Every file in it is named
// by the library: "Duet", the time it was saved and an extension from a fixed list
// (ResultFileName). A file is first written under a hidden name, checked by reading it
// back, and only then given its name, so a failure leaves nothing behind.
class LibraryFolder {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // clock: the time results are named after; the system's when empty.
    explicit LibraryFolder(std::filesystem::path folder, Clock clock = {});

    const std::filesystem::path& path() const { return folder_; }

    // Writes the asset the creation asks for and returns what the index should keep.
    // Errors (domain "PhotoLibrary"): an unsupported type, an unreadable source, a folder
    // that cannot be written.
    Result<LibraryAsset> create(const ChangeRequest::Creation& creation) const;
    // Takes a file made by create() away again (a later part of the change failed).
    void discard(const LibraryAsset& asset) const;

private:
    Result<LibraryAsset> copyFile(const ChangeRequest::Creation& creation) const;
    Result<LibraryAsset> writeImage(const ChangeRequest::Creation& creation) const;
    // Checks the hidden file, then renames it to its final name.
    Result<LibraryAsset> settle(const std::filesystem::path& incoming, const std::string& extension,
                                LibraryMediaType expected) const;
    Result<std::filesystem::path> nameAfterNow(const std::filesystem::path& incoming,
                                               const std::string& extension) const;

    std::filesystem::path folder_;
    Clock clock_;
};

} // namespace duet
