#pragma once

// The save road over a small editor of the tests' own: it adopts the road's protocols the
// way both editors do, opens the chooser and the sheets through SaveRoad, records what it is
// told and closes the sheet when a result arrives. Writers run on the test's thread, inside
// a temporary home.

#include "TempDir.h"
#include "UiFixture.h"
#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/savingMethodPass.h"
#include "export/screens/OptionSheetController.h"
#include "export/screens/SaveRoad.h"
#include "export/screens/SavingTypeController.h"
#include "platform/base/Queue.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"

#include <string>
#include <vector>

namespace duet::test {

class TestEditor : public ViewController,
                   public savingMethodPass,
                   public NewSavingMethod,
                   public DataPassingToShareController {
public:
    void passSavingMethod(SavingtypeMethod method) override;
    void openSavingMethod(SavingtypeMethod method) override;
    void passDataToShare(const SaveModelDetails& details) override;

    std::shared_ptr<SavingTypeController> openChooser();
    std::shared_ptr<OptionSheetController> openSheet(SavingtypeMethod method);

    SaveRoad::SheetContent content;
    // "chosen PNG", "reopen SVG", "result PNG" in the order they came.
    std::vector<std::string> log;
    std::vector<SaveModelDetails> results;
    std::shared_ptr<OptionSheetController> sheet; // the sheet opened last
    bool overlayAtResult = false;                 // the overlay was still up at a result

private:
    std::shared_ptr<TestEditor> self();
};

// Runs work at once on the calling thread.
class InlineQueue : public Queue {
public:
    void async(std::function<void()> task) override { task(); }
    void after(double, std::function<void()> task) override { task(); }
};

class SaveRoadTest : public UiTest {
protected:
    // The phone's width on a screen 840 points high: a 3.5th of it is exactly 240 points.
    SaveRoadTest();
    ~SaveRoadTest() override;

    void usePhoto(ImagePtr photo);
    void useVideo(std::filesystem::path movie);
    // A silent 64 x 48 movie of `seconds` in the temporary home.
    std::filesystem::path writeMovie(const std::string& name, double seconds = 1);

    // A press, a move past the slop, a move to dy and a release, on the widget.
    void drag(QWidget* widget, double dy);
    // A press and a release on the widget's centre.
    void tap(QWidget* widget);
    void key(int key);
    // Main-queue work arriving from other threads, until `done` (or a real safety net).
    bool runUntil(const std::function<bool()>& done);
    // A photo library in the temporary home whose access request was answered `access`.
    std::unique_ptr<PhotoLibrary> openLibrary(const std::string& access);

    template <class T> T* in(ViewController& screen, const char* name) {
        return screen.outlet<T>(name);
    }

    TempHome home;
    UserDefaults defaults{home.path() / "defaults.json"};
    InlineQueue inlineQueue;
    Queue* previousQueue = nullptr;
    std::shared_ptr<TestEditor> editor = std::make_shared<TestEditor>();
};

} // namespace duet::test
