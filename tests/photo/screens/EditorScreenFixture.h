#pragma once

// The photo editor presented over a stand-in home screen that records replace requests,
// with two small generated photos, a home of its own, test sheets in place of the seven
// format sheets and a full-screen ad presenter the test closes by hand.

#include "TempDir.h"
#include "UiFixture.h"
#include "app/ImageEffectReplaceProtocol.h"
#include "export/screens/OptionSheetController.h"
#include "photo/screens/ImageEffectViewController.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace duet::test {

// The home screen's side of a replace request: it records the slot and closes the editor.
class ReplacingHome : public ViewController, public ImageEffectReplaceProtocol {
public:
    void replaceItem(int slot, bool isPhoto) override {
        requests.emplace_back(slot, isPhoto);
        dismiss(true);
    }
    std::vector<std::pair<int, bool>> requests;
};

// Stands in for a format's real sheet: an empty view that keeps what the editor set.
class TestSheet : public OptionSheetController {
public:
    explicit TestSheet(SavingtypeMethod format) : OptionSheetController("", format) {}
};

// Holds each ad until the test closes it, with nothing or with an error.
class HeldAdPresenter : public FullScreenAdPresenter {
public:
    void present(ViewController* from, const HouseAdCreative&,
                 std::function<void(std::optional<Error>)> done) override {
        presentedFrom = from;
        finished = std::move(done);
    }
    ViewController* presentedFrom = nullptr;
    std::function<void(std::optional<Error>)> finished;
};

// A photo of the given size: a smooth field, opaque.
ImagePtr makePhoto(int width, int height, int seed = 0);

class EditorScreenTest : public UiTest {
protected:
    explicit EditorScreenTest(DeviceProfile profile = DeviceProfile::phone());
    ~EditorScreenTest() override;

    // Presents an editor for the two photos (the fixture's own when none are given).
    std::shared_ptr<ImageEffectViewController> open(std::vector<ImagePtr> photos = {});
    // Lets every blend started so far reach its layer, and a save's full-size render its sheet.
    void finishRendering();
    template <class T> T* find(const char* name) const {
        return editor->view()->findChild<T*>(QString::fromUtf8(name));
    }
    void click(const char* name) const;
    ViewController* presented() const { return editor->presentedViewController(); }

    TempHome home;
    UserDefaults defaults{home.path() / "defaults.json"};
    std::unique_ptr<PhotoLibrary> library;
    std::shared_ptr<HeldAdPresenter> ads = std::make_shared<HeldAdPresenter>();
    std::shared_ptr<FullScreenAdPresenter> previousAds;
    std::shared_ptr<ReplacingHome> homeScreen = std::make_shared<ReplacingHome>();
    ImagePtr photo0 = makePhoto(300, 400, 1), photo1 = makePhoto(400, 300, 2);
    std::shared_ptr<ImageEffectViewController> editor;
};

} // namespace duet::test
