#pragma once

#include "platform/base/Error.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace duet::resgen {

// The photo library `make run` browses: photos of several shapes drawn by the scene
// renderers, each with an Exif date so that the library shows them in a fixed order, and
// short silent clips (one stored on its side, turned upright by its display matrix).
class SampleLibrary {
public:
    // The folder inside the resources.
    static constexpr const char* kFolder = "SampleLibrary";

    struct File {
        std::string fileName; // inside kFolder
        std::function<Status(const std::filesystem::path&)> write;
    };

    // Slowest first, like the other resource jobs.
    static std::vector<File> files();
};

} // namespace duet::resgen
