#pragma once

// The share screen over a home of its own: a photo library in a temporary folder, user
// defaults of its own, a promotion service on 127.0.0.1, a recording launcher for mail and
// links, a recording desktop behind the share sheet and scripted system prompts.

#include "FakeLauncher.h"
#include "LocalServer.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "UiFixture.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ShareSheet.h"
#include "share/screens/RateShareController.h"

#include <QWidget>

namespace duet::test {

// Only what the screen's tests look at: which file the share sheet hands on.
class OpeningDesktop : public ShareDesktop {
public:
    std::optional<std::filesystem::path> chooseSaveLocation(const std::filesystem::path&) override {
        return std::nullopt;
    }
    void copyPicture(const ImagePtr&) override {}
    void copyFile(const std::filesystem::path&) override {}
    bool open(const std::filesystem::path& file) override {
        opened = file;
        return true;
    }
    bool showInFileManager(const std::filesystem::path&) override { return true; }
    bool attachToMail(const std::filesystem::path&) override { return true; }
    std::filesystem::path opened;
};

class RateShareTest : public UiTest {
protected:
    explicit RateShareTest(DeviceProfile profile = DeviceProfile::phone());
    ~RateShareTest() override;

    std::shared_ptr<RateShareController> makeScreen(SavingtypeMethod format, ImagePtr image,
                                                    std::optional<std::filesystem::path> file);
    // Presents the screen and lets its load steps and the library's writes finish.
    void open(const std::shared_ptr<RateShareController>& screen);
    // Runs main-queue work that arrives from the network until `done` holds (or a real
    // safety net of a few seconds passes).
    bool runUntil(const std::function<bool()>& done);
    size_t assets(LibraryMediaType type) const { return library->fetchAssets(type).count(); }
    // The window's toast with this text, if one is showing.
    QWidget* toast(const QString& text) const;
    void serveRating(int isCheck);
    std::filesystem::path writeFile(const std::string& name, const std::vector<uint8_t>& bytes);

    TempHome home;
    UserDefaults defaults{home.path() / "defaults.json"};
    std::unique_ptr<PhotoLibrary> library;
    LocalServer server;
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<OpeningDesktop> desktop = std::make_shared<OpeningDesktop>();
    std::shared_ptr<ShareDesktop> previousDesktop;
    InstalledPrompts prompts;
    bool online = true;
    std::shared_ptr<ViewController> root;
};

} // namespace duet::test
