#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace duet {

// The application's read-only resources, looked up by name and extension. The folder is
// $DUET_RESOURCES when set, else "resources" beside the program's bin folder (the build
// tree: build/bin/duet-cli finds build/resources), else share/duet beside it (an install:
// <prefix>/bin/duet finds <prefix>/share/duet), else "resources" beside the program.
class Bundle {
public:
    static Bundle& main();

    // "Photo", "plist" -> <dir>/Photo.plist when it exists. An empty extension takes the
    // name as the whole file name. Names with a path separator or ".." are refused.
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view extension) const;
    const std::filesystem::path& resourceDirectory() const { return directory_; }
    // For tests and tools that bring their own resources.
    void setResourceDirectory(std::filesystem::path dir) { directory_ = std::move(dir); }

    // The folder the running program is in, where the modules it opens on first use lie.
    static std::filesystem::path programDirectory();

private:
    Bundle();
    std::filesystem::path directory_;
};

} // namespace duet
