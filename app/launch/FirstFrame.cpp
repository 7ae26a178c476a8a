#include "app/launch/FirstFrame.h"

#include "app/screens/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace duet::app {

namespace {

// Wall-clock seconds, so a script can subtract the moment it started the program.
void printTime(const char* what) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%s %.6f\n", what, std::chrono::duration<double>(now).count());
    std::fflush(stdout);
}

class FirstPaintWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // The widgets paint after this filter, and the frame reaches the screen before the
            // next turn of the event loop: the time is taken then.
            QTimer::singleShot(0, qApp, [] {
                printTime("first-frame");
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

void quitAfterFirstPaint(QWidget& view) {
    view.installEventFilter(new FirstPaintWatcher(&view));
}

void quitAfterFirstScreenful(ViewController& home) {
    home.whenFirstScreenfulShown([] {
        // As for the first frame: the cells' pictures reach the screen before the next turn.
        QTimer::singleShot(0, qApp, [] {
            printTime("first-screenful");
            QApplication::quit();
        });
    });
}

} // namespace duet::app
