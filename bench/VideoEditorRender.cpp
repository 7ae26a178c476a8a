// Renders two clips with a look through the video editor itself, offscreen, and prints the
// seconds from Save to the format chooser: the composer, the look export and everything
// the editor does around them. bench/compare-editor-render.sh sets it against duet-cli.
//
// usage: duet-bench-editor-render FIRST SECOND LOOK_INDEX
#include "export/screens/SaveRoad.h"
#include "export/screens/SavingTypeController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "video/screens/BlendViewController.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace duet;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FIRST SECOND LOOK_INDEX\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto queue = std::make_shared<ManualQueue>();
    setMainQueue(queue);
    SaveRoad::registerScenes(Storyboard::named("Main"));
    AppWindow window(DeviceProfile::phone());
    auto root = std::make_shared<ViewController>();
    window.setRootViewController(root);
    window.show();

    auto editor = std::make_shared<BlendViewController>();
    editor->setVideoURLs({argv[1], argv[2]});
    editor->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    root->present(editor, false);
    queue->advance(1);
    editor->selectedIndex = std::stoi(argv[3]);

    const auto start = std::chrono::steady_clock::now();
    editor->saveAction();
    // The render ends with the chooser, or with the overlay down and no chooser.
    for (;;) {
        queue->runPending();
        if (dynamic_cast<SavingTypeController*>(editor->presentedViewController())) break;
        if (!ProgressOverlay::isVisible()) {
            std::fprintf(stderr, "the render failed\n");
            return 1;
        }
        queue->waitForTask(std::chrono::milliseconds(50));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return 0;
}
