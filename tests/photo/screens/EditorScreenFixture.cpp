#include "EditorScreenFixture.h"

#include "FakeLauncher.h"
#include "export/screens/SaveRoad.h"
#include "platform/ui/Button.h"
#include "platform/ui/Storyboard.h"

#include <QTest>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace duet::test {

ImagePtr makePhoto(int width, int height, int seed) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(128 + 100 * std::sin(x * 0.05 + seed));
            p[1] = uint8_t(128 + 100 * std::cos(y * 0.04 - seed));
            p[2] = uint8_t((x + y + 40 * seed) & 255);
            p[3] = 255;
        }
    return Image::make(std::move(b));
}

EditorScreenTest::EditorScreenTest(DeviceProfile profile) : UiTest(std::move(profile)) {
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = home.path() / "Photo Library";
    configuration.defaults = &defaults;
    auto opened = PhotoLibrary::open(configuration);
    if (!opened) throw std::runtime_error(opened.error().description);
    library = std::move(opened.value());
    previousAds = setFullScreenAdPresenter(ads);
    Storyboard& main = Storyboard::named("Main");
    SaveRoad::registerScenes(main);
    for (int i = 0; i < kSavingtypeMethodCount; ++i) {
        const SavingtypeMethod format = savingMethodAt(i);
        main.registerScene(SaveRoad::sheetIdentifier(format),
                           [format] { return std::make_shared<TestSheet>(format); });
    }
    window_->setRootViewController(homeScreen);
    window_->show();
}

EditorScreenTest::~EditorScreenTest() {
    setFullScreenAdPresenter(previousAds);
    library->drain();
}

std::shared_ptr<ImageEffectViewController> EditorScreenTest::open(std::vector<ImagePtr> photos) {
    editor = std::make_shared<ImageEffectViewController>();
    editor->setImages(photos.empty() ? std::vector<ImagePtr>{photo0, photo1} : std::move(photos));
    editor->setReplaceDelegate(std::static_pointer_cast<ImageEffectReplaceProtocol>(homeScreen));
    // The share screen stays offline, in this test's home.
    editor->shareEnvironment.defaults = &defaults;
    editor->shareEnvironment.photoLibrary = library.get();
    editor->shareEnvironment.reachable = [] { return false; };
    editor->shareEnvironment.launcher = std::make_shared<FakeLauncher>();
    editor->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    homeScreen->present(editor, false);
    settle();
    return editor;
}

void EditorScreenTest::finishRendering() {
    auto busy = [&] { return !editor->session()->idle() || editor->isRenderingForSave(); };
    for (int i = 0; i < 200 && busy(); ++i) {
        queue_->waitForTask(std::chrono::seconds(10));
        queue_->runPending();
    }
    ASSERT_FALSE(busy());
}

void EditorScreenTest::click(const char* name) const {
    auto* button = find<Button>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace duet::test
