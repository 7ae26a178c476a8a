// The launch benchmark's peer: the least a Qt Widgets program does to show a window of the
// phone's size with one label, quitting once the label has been painted.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {
class QuitOnPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_) return false;
        seen_ = true;
        // Taken once the label has painted and the frame has been flushed, as duet does.
        QTimer::singleShot(0, qApp, [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("first-frame %.6f\n", std::chrono::duration<double>(now).count());
            std::fflush(stdout);
            QApplication::quit();
        });
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Duet");
    label.setAlignment(Qt::AlignCenter);
    label.resize(390, 844);
    QuitOnPaint watcher;
    label.installEventFilter(&watcher);
    label.show();
    return QApplication::exec();
}
