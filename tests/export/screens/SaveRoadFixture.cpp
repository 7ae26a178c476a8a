/*
 * Puts a recording editor at the root of a test window and drives the screens it opens with
 * synthesized mouse and key events. A test sets the editor's content first and then opens a
 * chooser or a sheet, since the content is read at that moment. What those screens report goes
 * into the editor's log, and a reported format opens the next sheet on the same content. Sheet
 * work runs inline, but the dismissal after a result waits for the main queue, so a test must let
 * that queue run before checking it.
 */
#include "SaveRoadFixture.h"

#include "ClipFactory.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace duet::test {

using namespace std::chrono_literals;

// Works only while a shared_ptr owns the editor, as the fixture's make_shared ensures; otherwise
// shared_from_this throws.
std::shared_ptr<TestEditor> TestEditor::self() {
    return std::static_pointer_cast<TestEditor>(shared_from_this());
}

// Differs from openSavingMethod only in the logged word, which lets a test tell which protocol was
// used.
void TestEditor::passSavingMethod(SavingtypeMethod method) {
    log.push_back("chosen " + std::string(formatTitles[indexOf(method)]));
    openSheet(method);
}

void TestEditor::openSavingMethod(SavingtypeMethod method) {
    log.push_back("reopen " + std::string(formatTitles[indexOf(method)]));
    openSheet(method);
}

void TestEditor::passDataToShare(const SaveModelDetails& details) {
    log.push_back("result " + std::string(formatTitles[indexOf(details.saveType)]));
    results.push_back(details);
    // Sticky: once the overlay was up at one result, later results do not clear it.
    overlayAtResult = overlayAtResult || ProgressOverlay::isVisible();
    // Put off to the queue so that the calling sheet finishes its call before it is dismissed. The
    // captured pointer keeps the editor alive until then.
    mainQueue().async([editor = self()] { editor->dismiss(true); });
}

std::shared_ptr<SavingTypeController> TestEditor::openChooser() {
    // False for a video, and also when no content has been set.
    return SaveRoad::openChooser(*this, self(), content.image != nullptr);
}

std::shared_ptr<OptionSheetController> TestEditor::openSheet(SavingtypeMethod method) {
    // The editor is passed twice because it fills two roles, taking the format switch and taking
    // the result.
    sheet = SaveRoad::openSheet(*this, method, content, self(), self());
    return sheet;
}

SaveRoadTest::SaveRoadTest() : UiTest(DeviceProfile{"tall", Size{390, 840}, 3}) {
    SaveRoad::registerScenes(Storyboard::named("Main"));
    // Installed before any sheet opens. The queue it replaces is kept, because inlineQueue dies
    // with this fixture and must not stay installed.
    previousQueue = OptionSheetController::installWorkQueue(&inlineQueue);
    window_->setRootViewController(editor);
    window_->show();
    settle();
}

SaveRoadTest::~SaveRoadTest() {
    // The destructor's body runs before the members are destroyed, so inlineQueue is still alive
    // when it is replaced.
    OptionSheetController::installWorkQueue(previousQueue);
}

void SaveRoadTest::usePhoto(ImagePtr photo) {
    // Sets both halves of the content, so a movie from an earlier call cannot linger; useVideo
    // does the same for the photo.
    editor->content = {std::move(photo), std::nullopt};
}

void SaveRoadTest::useVideo(std::filesystem::path movie) {
    editor->content = {nullptr, std::move(movie)};
}

std::filesystem::path SaveRoadTest::writeMovie(const std::string& name, double seconds) {
    ClipSpec recipe;
    recipe.seconds = seconds;
    recipe.marker = std::array<uint8_t, 3>{20, 200, 40};
    std::filesystem::path path = home.path() / name;
    Status written = writeClip(path, recipe);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(written.ok());
    return path;
}

namespace {

// A mouse event at a point of the window (the scene), wherever the widget is now.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF scene) {
    // As in Qt's own events, a move names no button as its cause but reports the left one as held,
    // while a release names the button and reports none held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QWidget* window = widget->window();
    // Worked out anew for each event, because the widget may have moved since the last one while
    // the scene point stays exact.
    const QPointF local = widget->mapFrom(window, scene);
    QMouseEvent event(type, local, scene, window->mapToGlobal(scene), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QPointF sceneOf(QWidget* widget, QPointF local) {
    return widget->mapTo(widget->window(), local);
}

} // namespace

void SaveRoadTest::drag(QWidget* widget, double dy) {
    // Scene positions are fixed before the widget starts to follow the drag, so the
    // translation is exactly dy.
    const QPointF start = sceneOf(widget, QPointF(widget->width() / 2.0, 20));
    sendMouse(widget, QEvent::MouseButtonPress, start);
    // Goes halfway first so that the drag is recognised before its final position: a dy of 240
    // passes through 120.
    sendMouse(widget, QEvent::MouseMove, start + QPointF(0, dy / 2));
    sendMouse(widget, QEvent::MouseMove, start + QPointF(0, dy));
    sendMouse(widget, QEvent::MouseButtonRelease, start + QPointF(0, dy));
}

void SaveRoadTest::tap(QWidget* widget) {
    // QRectF gives the true middle, 30 for a row 60 high, where QRect's integer centre would give
    // 29.
    const QPointF centre = sceneOf(widget, QRectF(widget->rect()).center());
    sendMouse(widget, QEvent::MouseButtonPress, centre);
    sendMouse(widget, QEvent::MouseButtonRelease, centre);
}

void SaveRoadTest::key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &press);
}

bool SaveRoadTest::runUntil(const std::function<bool()>& done) {
    // At most 300 waits of 200 ms, so about a minute before giving up.
    for (int turn = 0; turn < 300 && !done(); ++turn)
        if (queue_->waitForTask(200ms)) queue_->runPending();
    // Asked again so that a condition met by the very last turn still counts.
    return done();
}

std::unique_ptr<PhotoLibrary> SaveRoadTest::openLibrary(const std::string& access) {
    // The answer has to be stored before the library is opened and asked for access below.
    EXPECT_TRUE(defaults.set("PhotoLibraryAccess", access).ok());
    PhotoLibraryConfiguration configuration;
    configuration.ownFolder = home.path() / "Photo Library";
    configuration.defaults = &defaults;
    auto library = PhotoLibrary::open(configuration);
    EXPECT_TRUE(library.ok());
    // The check above does not stop the test, so callers get null here and must be ready for it.
    if (!library.ok()) return nullptr;
    (*library)->requestAuthorization([](AuthorizationStatus) {});
    (*library)->drain();
    return std::move(*library);
}

} // namespace duet::test
