#pragma once

#include <filesystem>
#include <string_view>

namespace duet {

// The desktop's own folders for pictures and movies, as the person's file manager shows
// them: XDG_PICTURES_DIR and XDG_VIDEOS_DIR from user-dirs.dirs in the configuration folder,
// else ~/Pictures and ~/Videos. The file is read, not run: it is shell syntax, and only the
// two forms the desktop writes ("$HOME/..." and an absolute path) are taken from it.
class UserDirectories {
public:
    static std::filesystem::path pictures();
    static std::filesystem::path videos();

    // The folder a user-dirs.dirs text gives for `key`, with $HOME replaced by `homeFolder`;
    // empty when the key is missing or its value is of another form.
    static std::filesystem::path folderFromText(std::string_view text, std::string_view key,
                                                const std::filesystem::path& homeFolder);

private:
    static std::filesystem::path folder(std::string_view key, std::string_view fallback);
};

} // namespace duet
