#pragma once

#include "platform/base/Error.h"
#include "resources/generator/SceneRenderer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace duet::resgen {

// Errors in the "ResourceGenerator" domain; failures to encode or write a file keep the
// domain and code of the writer that reported them, with the file name added.
enum ResourceGeneratorError : int {
    kResourceGeneratorNoFolder = 1, // the output folder cannot be created
};

// Writes every resource the project draws itself into one folder: the stock photos and
// their list, the editor's sample picture, the colour looks' lookup-table pictures and
// sample photos, the glyph icons and the house ads' creatives.
class ResourceGenerator {
public:
    explicit ResourceGenerator(std::filesystem::path outputDirectory);

    // Renders and writes everything, creating the folder when missing. Independent files
    // are produced on up to `threads` threads (0: one per core, at most four); the output
    // does not depend on the thread count. Reports the first failure in file order.
    Status generate(unsigned threads = 0) const;

    // The stock photo scenes, in the order Photo.plist lists them.
    static std::vector<std::unique_ptr<SceneRenderer>> stockScenes();
    // Every file generate() writes.
    static std::vector<std::string> fileNames();

private:
    std::filesystem::path directory_;
};

} // namespace duet::resgen
