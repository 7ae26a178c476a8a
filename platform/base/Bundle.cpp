#include "platform/base/Bundle.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace duet {

fs::path Bundle::programDirectory() {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return fs::current_path(ec);
    return program.parent_path();
}

namespace {

// The build tree keeps the resources in build/resources beside build/bin; an installed
// program finds them in PREFIX/share/duet beside PREFIX/bin, wherever PREFIX was moved.
fs::path findResourceDirectory() {
    if (const char* dir = std::getenv("DUET_RESOURCES"); dir && *dir) return dir;
    fs::path programDir = Bundle::programDirectory();
    std::error_code ec;
    for (fs::path candidate :
         {programDir.parent_path() / "resources", programDir.parent_path() / "share" / "duet"})
        if (fs::is_directory(candidate, ec)) return candidate;
    return programDir / "resources";
}

// A resource name is one file name: anything that could climb out of the folder or name a
// folder instead of a file is refused.
bool isPlainName(std::string_view part) {
    return part.find('/') == std::string_view::npos && part.find('\0') == std::string_view::npos &&
           part.find("..") == std::string_view::npos;
}

} // namespace

Bundle& Bundle::main() {
    // Never destroyed: background work finds its resources through it up to the process's end.
    static Bundle& bundle = *new Bundle;
    return bundle;
}

Bundle::Bundle() : directory_(findResourceDirectory()) {}

std::optional<fs::path> Bundle::pathForResource(std::string_view name,
                                                std::string_view extension) const {
    // An empty name or "." would resolve to the folder itself. An empty extension passes, and no
    // dot is added for it below.
    if (name.empty() || name == "." || !isPlainName(name) || !isPlainName(extension))
        return std::nullopt;
    std::string fileName(name);
    if (!extension.empty()) {
        fileName += '.';
        fileName += extension;
    }
    fs::path path = directory_ / fileName;
    std::error_code ec;
    // With the error code, a failed check counts as a missing file instead of throwing.
    if (!fs::exists(path, ec)) return std::nullopt;
    return path;
}

} // namespace duet
