/*
 * Builds the surroundings in which the share screen tests run and the helpers they drive it with.
 * The constructor opens a photo library in the temporary home, points the promotion settings at
 * the local server, installs the recording desktop and shows a window with an empty root
 * controller. Tests then call makeScreen, which wires a screen to these parts, and open, which
 * presents it and runs its work. The destructor puts the previous desktop back.
 */
#include "RateShareFixture.h"

#include "../SampleDiagnostics.h"
#include "platform/base/MainQueue.h"

#include <fstream>

namespace duet::test {

using namespace std::chrono_literals;

RateShareTest::RateShareTest(DeviceProfile profile) : UiTest(std::move(profile)) {
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = home.path() / "Photo Library";
    configuration.defaults = &defaults;
    auto opened = PhotoLibrary::open(configuration);
    // Throws because gtest's fatal assertions cannot be used in a constructor; no test body runs
    // without a library.
    if (!opened) throw std::runtime_error(opened.error().description);
    library = std::move(opened.value());
    // The promotion service is ours on 127.0.0.1, through the settings its client reads.
    defaults.set("PromotionBaseURL", server.base());
    defaults.set("PromotionAccountCode", "DU");
    launcher->installed = {"xdg-email", "xdg-mime", "xdg-open"};
    launcher->outputs["xdg-mime"] = "thunderbird.desktop\n";
    // The replaced desktop is kept so the destructor can restore it and no later test sees this
    // one.
    previousDesktop = ShareDesktop::install(desktop);
    root = std::make_shared<ViewController>();
    window_->setRootViewController(root);
    window_->show();
}

RateShareTest::~RateShareTest() {
    ShareDesktop::install(previousDesktop);
    // Waits for the library's work while the defaults and the home folder it uses still exist.
    library->drain();
}

std::shared_ptr<RateShareController>
RateShareTest::makeScreen(SavingtypeMethod format, ImagePtr image,
                          std::optional<std::filesystem::path> file) {
    auto screen = std::make_shared<RateShareController>();
    screen->fetchData = format;
    screen->shareImage = std::move(image);
    screen->sharevideoURL = std::move(file);
    RateShareEnvironment& e = screen->environment;
    // The environment holds plain pointers into the fixture, so a screen must not be used after
    // its test ends.
    e.defaults = &defaults;
    e.photoLibrary = library.get();
    e.launcher = launcher;
    // Reads the flag at each call, so a test can change online after the screen is made.
    e.reachable = [this] { return online; };
    e.diagnostics = sampleDiagnostics();
    e.supportMail = "support@duet.invalid";
    e.developerPage = "https://duet.invalid/apps";
    return screen;
}

// The order matters: presenting comes first, then the queued load steps, then the library work
// they may have started, then a short settle for what follows on screen.
void RateShareTest::open(const std::shared_ptr<RateShareController>& screen) {
    root->present(screen, false);
    queue_->runPending();
    library->drain();
    settle(0.1);
}

// Makes at most 50 waits of 200 ms, about 10 seconds if nothing arrives, and tests the condition
// once more after the last.
bool RateShareTest::runUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 50 && !done(); ++turn) {
        if (queue_->waitForTask(200ms)) queue_->runPending();
    }
    return done();
}

QWidget* RateShareTest::toast(const QString& text) const {
    for (auto* widget : window_->findChildren<QWidget*>())
        if (widget->accessibleName() == text && widget->isVisible()) return widget;
    return nullptr;
}

// Another app's record with isCheck 1 comes first, so a client that took the first entry instead
// of Duet's would be caught when isCheck is 0.
void RateShareTest::serveRating(int isCheck) {
    server.serve("ratingapi.php", 200,
                 R"([{"appName":"Other","accountName":"DU","isCheck":1},)"
                 R"({"appName":"Duet","accountName":"DU","isCheck":)" +
                     std::to_string(isCheck) + "}]");
}

std::filesystem::path RateShareTest::writeFile(const std::string& name,
                                               const std::vector<uint8_t>& bytes) {
    const auto path = home.path() / name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace duet::test
