#pragma once

#include <filesystem>

namespace duet::cli {

// A private folder under the home for one run's documents and temporary files, removed when
// the run ends. The writers keep the fixed file names the app gives them (Convert.mp4,
// UntitledSVG.svg, ...), and the tool reads back what they wrote: two runs side by side in
// one shared documents folder would replace, refuse or hand over each other's files.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // Empty when the folder could not be made; the run then uses the home's own folders.
    const std::filesystem::path& path() const { return path_; }

    // Where the runs' folders live, each named after its process.
    static std::filesystem::path runsFolder();

private:
    std::filesystem::path path_;
};

} // namespace duet::cli
