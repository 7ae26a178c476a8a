#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duet {

// What the desktop does for the share sheet's choices. The real one asks for a folder with
// a file dialog, uses the clipboard, and hands files to the desktop's own programs (by
// argument list, never through a shell); tests put a recording one in its place.
class ShareDesktop {
public:
    virtual ~ShareDesktop() = default;
    // Where to save a copy; nothing when the person cancels.
    virtual std::optional<std::filesystem::path>
    chooseSaveLocation(const std::filesystem::path& suggested) = 0;
    virtual void copyPicture(const ImagePtr& picture) = 0;
    virtual void copyFile(const std::filesystem::path& file) = 0;
    virtual bool open(const std::filesystem::path& file) = 0;
    virtual bool showInFileManager(const std::filesystem::path& file) = 0;
    virtual bool attachToMail(const std::filesystem::path& file) = 0;

    static ShareDesktop& current();
    // Installs another desktop (tests); null restores the real one. Returns the previous.
    static std::shared_ptr<ShareDesktop> install(std::shared_ptr<ShareDesktop> desktop);
};

// The share sheet for one picture or one file: save a copy to a chosen folder, copy to the
// clipboard, open with the default application, show in the file manager, attach to an
// e-mail. A picture without a file is written to a PNG in the temporary folder first.
// The completion gets the chosen activity ("save", "copy", "open", "reveal", "mail";
// empty when cancelled) and whether it was carried out.
class ShareSheet : public AlertController {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::string& activity, bool completed)>;

    static std::shared_ptr<ShareSheet> forPicture(ImagePtr picture, Completion completion = {});
    static std::shared_ptr<ShareSheet> forFile(std::filesystem::path file,
                                               Completion completion = {});

    ShareSheet(ImagePtr picture, std::filesystem::path file, Completion completion);

    // Where "Save to Files…" proposes to put a copy of file: the person's Pictures (or, for a
    // movie, Videos) folder, named like a saved result with the file's own extension.
    static std::filesystem::path suggestedSaveLocation(const std::filesystem::path& file);

private:
    void addActivities();
    void run(const std::string& activity);
    // The file to hand on; a picture is written out once, when first needed.
    std::optional<std::filesystem::path> fileToShare();

    ImagePtr picture_;
    std::filesystem::path file_;
    Completion completion_;
};

} // namespace duet
