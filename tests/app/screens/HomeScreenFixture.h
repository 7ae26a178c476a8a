#pragma once
// The home screen over the sample library in a temporary home, with stand-ins registered
// for the screens it opens.

#include "TempDir.h"
#include "UiFixture.h"
#include "app/EditorHandOff.h"
#include "app/screens/MainStoryboard.h"
#include "app/screens/ViewController.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tools/screens/CropViewController.h"
#include "tools/screens/SplashBlurController.h"

#include <fstream>

namespace duet::test {
namespace {

using Home = app::ViewController;

// Stand-ins for the screens the home screen opens, registered under their identifiers:
// they record what the home screen fills in.
struct OpenedScreens {
    std::vector<ImagePtr> images;
    std::vector<std::filesystem::path> videos;
    // Stays empty until a crop screen receives a video, so a test can also assert that no crop was
    // opened.
    std::optional<std::filesystem::path> cropVideo;
    std::optional<Size> cropSize;
    int cropTag = 0;
    // Counts hand-overs rather than created scenes: each goes up when the fake receives its
    // pictures or videos.
    int photoEditors = 0, videoEditors = 0;
};
// Global because the scene factories below capture nothing and so cannot reach the fixture.
OpenedScreens opened;

class FakePhotoEditor : public ViewController, public PhotoEditorInput {
public:
    void setImages(std::vector<ImagePtr> images) override {
        opened.images = std::move(images), ++opened.photoEditors;
    }
    void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol>) override {}
};
class FakeVideoEditor : public ViewController, public VideoEditorInput {
public:
    void setVideoURLs(std::vector<std::filesystem::path> urls) override {
        opened.videos = std::move(urls), ++opened.videoEditors;
    }
    void setThumbnails(std::vector<ImagePtr>) override {}
    void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol>) override {}
};
class FakeVideoCrop : public ViewController, public VideoCropInput {
public:
    void setVideo(std::filesystem::path url, std::optional<double>, std::optional<Size> size,
                  int tag) override {
        opened.cropVideo = url, opened.cropSize = size, opened.cropTag = tag;
    }
    void setCropDelegate(std::weak_ptr<DidfinishWithImageProtocol>) override {}
};

// The home screen over the sample library (eight photos; clips: landscape, portrait,
// landscape, newest first) in a temporary home, its 0.2-second set-up done.
class HomeScreenTest : public UiTest {
protected:
    HomeScreenTest() : defaults(home.path() / "defaults.json") {
        opened = {};
        app::registerMainStoryboard();
        Storyboard& main = Storyboard::named("Main");
        main.registerScene("ImageEffectViewController",
                           [] { return std::make_shared<FakePhotoEditor>(); });
        main.registerScene("BlendViewController",
                           [] { return std::make_shared<FakeVideoEditor>(); });
        main.registerScene("VideoCropController", [] { return std::make_shared<FakeVideoCrop>(); });
    }
    // `adjust` changes the library's configuration before it opens.
    void open(const std::function<void(PhotoLibraryConfiguration&)>& adjust = {}) {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = home.path() / "Library";
        configuration.extraFolders = {Bundle::main().resourceDirectory() / "SampleLibrary"};
        configuration.defaults = &defaults;
        if (adjust) adjust(configuration);
        library = std::move(PhotoLibrary::open(configuration).value());
        screen = std::make_shared<Home>(library.get());
        window_->setRootViewController(screen);
        window_->show();
        settle(0.3);
        finishLibraryWork();
        settle();
    }
    // The library's work and what it hands back to the main queue, until both are quiet:
    // the access answer, the scan filling the grid, then the cells' pictures.
    void finishLibraryWork() {
        for (int round = 0; round < 4; ++round) {
            library->drain();
            settle(0);
        }
    }
    void pickVideo(int row) {
        screen->didSelectItem(row);
        library->drain();
        settle();
    }
    bool nextShown() { return screen->outlet<Button>("doneButton")->isVisible(); }
    double secondSlotOffset() {
        return screen->outlet<LayoutConstraint>("secondImgvcenterConstraints")->constant();
    }

    // The order of these members matters: `defaults` takes its path from `home` when constructed,
    // and on destruction `screen` is released before the library whose raw pointer it was given.
    TempHome home;
    UserDefaults defaults;
    std::unique_ptr<PhotoLibrary> library;
    std::shared_ptr<Home> screen;
};

} // namespace
} // namespace duet::test
