// duet: the app in its phone-shaped window.
#include "app/launch/AppStart.h"
#include "app/launch/FirstFrame.h"
#include "app/launch/LaunchOptions.h"
#include "app/launch/Screenshot.h"
#include "app/screens/MainStoryboard.h"
#include "app/screens/ViewController.h"
#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/Info.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ApplicationBridge.h"
#include "platform/ui/FontConfigurationWarmUp.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/ui/QtAudioOutputModule.h"
#include "platform/ui/QtMainQueue.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdlib>
#include <filesystem>
#include <iostream>

using namespace duet;

namespace {

std::shared_ptr<ViewController> firstScreen(const app::LaunchOptions& options) {
    const Storyboard& main = Storyboard::named("Main");
    std::string name = options.screenshotScreen.value_or(options.gallery ? "gallery" : "");
    if (name == "gallery") name = "GalleryController";
    return name.empty() ? main.instantiateInitialViewController()
                        : main.instantiateViewController(name);
}

constexpr double iconDelay = 0.3;

// Screenshots render offscreen, so they look the same with or without a display, at the
// density asked for.

void prepareEnvironment(const app::LaunchOptions& options) {
    if (!options.screenshotScreen) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", std::to_string(options.scale).c_str(), 1);
}

// The window starts at the size asked for, else at the profile's size made as small as the
// screen needs; offscreen there is no screen to fit (its made-up size says nothing).
void fitWindow(AppWindow& window, const app::LaunchOptions& options) {
    const bool offscreen = QGuiApplication::platformName() == "offscreen";
    const QSizeF room = offscreen ? QSizeF() : WindowFit::contentArea(window.screen());
    if (!options.windowSize) return window.fitTo(room);
    window.fitTo(room.isEmpty() ? QSizeF(options.windowSize->first, options.windowSize->second)
                                : room);
    window.resize(options.windowSize->first, options.windowSize->second);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        app::LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "duet: " << error << "\n" << app::LaunchOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << app::LaunchOptions::usage();
        return 0;
    }
    if (options->version) {
        std::cout << "duet " << Info::main().version() << "\n";
        return 0;
    }
    prepareEnvironment(*options);
    FontConfigurationWarmUp fonts;
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName("Duet");
    QApplication::setApplicationDisplayName(QString::fromStdString(Info::main().displayName()));
    QApplication::setDesktopFileName("duet");
    setMainQueue(std::make_shared<QtMainQueue>(&application));
    // Reading the icon makes Qt scan its picture-format plugins; done after the first frame,
    // that costs the window nothing.
    mainQueue().after(iconDelay, [] {
        if (const auto icon = Bundle::main().pathForResource("AppIcon", "png"))
            QApplication::setWindowIcon(QIcon(QString::fromStdString(icon->string())));
    });
    // Movies play with sound in the window; a screenshot has no one to hear it.
    if (!options->screenshotScreen) AudioOutput::setDefaultMaker(QtAudioOutputModule::maker());

    if (!options->device.empty()) DeviceProfile::setCurrent(*DeviceProfile::named(options->device));
    app::registerMainStoryboard();
    AppWindow window(DeviceProfile::current());
    if (options->landscape) window.setOrientation(Orientation::Landscape);
    fitWindow(window, *options);
    auto root = firstScreen(*options);
    if (!root) {
        std::cerr << "duet: no screen named " << options->screenshotScreen.value_or("gallery")
                  << "\n";
        return 1;
    }
    window.setRootViewController(root);
    // Screenshots and the launch benchmark show the screen alone, without the start-up
    // questions (notifications, tracking) that the running app asks.
    const bool bare = options->screenshotScreen || options->quitAfterFirstFrame ||
                      options->quitAfterFirstScreenful;
    std::shared_ptr<ApplicationBridge> bridge;
    if (!bare) bridge = app::startApplication(window);
    window.show();
    if (auto home = std::dynamic_pointer_cast<app::ViewController>(root)) {
        std::vector<std::filesystem::path> files(options->slotFiles.begin(),
                                                 options->slotFiles.end());
        files.insert(files.end(), options->extraFiles.begin(), options->extraFiles.end());
        home->openFiles(files);
        if (options->quitAfterFirstScreenful) app::quitAfterFirstScreenful(*home);
    }
    if (options->screenshotScreen) app::takeScreenshot(window, options->screenshotPath);
    if (options->quitAfterFirstFrame) app::quitAfterFirstPaint(*root->view());
    return QApplication::exec();
}
