/*
 * Finds a desktop folder in three steps: the environment tells where the settings text is,
 * folderFromText() picks the key's value out of it, and folder() puts a name below the home folder
 * in place of an empty result. A file that cannot be read gives an empty text and so ends like a
 * missing key. Nothing is cached; each call for a folder reads the environment and the file again.
 */
#include "platform/photos/UserDirectories.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace duet {
namespace {

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp");
}

fs::path configurationFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path folder = config && *config ? fs::path(config) : homeFolder() / ".config";
    return folder / "user-dirs.dirs";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

fs::path UserDirectories::folderFromText(std::string_view text, std::string_view key,
                                         const fs::path& homeFolder) {
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::string_view entry = trimmed(line);
        // An entry shorter than the key fails the first test, so the second substr never starts
        // past the end, which would throw. Asking for "=" right after the key keeps out longer
        // names that begin with it.
        if (entry.substr(0, key.size()) != key || entry.substr(key.size(), 1) != "=") continue;
        std::string_view value = entry.substr(key.size() + 1);
        // A lone quote would pass as both the opening and the closing one, hence the length test.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
        value = value.substr(1, value.size() - 2);
        constexpr std::string_view homePrefix = "$HOME";
        if (value.substr(0, homePrefix.size()) == homePrefix) {
            std::string_view rest = value.substr(homePrefix.size());
            // "$HOMEWORK/x" names another variable, so only a slash or the end may follow.
            if (!rest.empty() && rest.front() != '/') return {};
            fs::path folder = homeFolder;
            // With home "/home/user", "$HOME/Pictures" leaves "/Pictures"; the slash is dropped
            // because appending an absolute path would replace the home folder.
            if (rest.size() > 1) folder /= fs::path(rest.substr(1));
            return folder.lexically_normal();
        }
        if (!value.empty() && value.front() == '/') return fs::path(value).lexically_normal();
        return {};
    }
    return {};
}

fs::path UserDirectories::folder(std::string_view key, std::string_view fallback) {
    std::ifstream file(configurationFile());
    std::stringstream text;
    text << file.rdbuf();
    fs::path found = folderFromText(text.str(), key, homeFolder());
    // The desktop sets an unused entry to $HOME itself; reading the whole home is not what
    // the person asked for, so the usual folder stands in.
    if (found.empty() || found == homeFolder().lexically_normal()) return homeFolder() / fallback;
    return found;
}

fs::path UserDirectories::pictures() {
    return folder("XDG_PICTURES_DIR", "Pictures");
}

fs::path UserDirectories::videos() {
    return folder("XDG_VIDEOS_DIR", "Videos");
}

} // namespace duet
