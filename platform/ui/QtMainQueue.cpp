#include "platform/ui/QtMainQueue.h"

#include "platform/base/Console.h"
#include "platform/base/SharedLibrary.h"
#include "platform/base/TaskSchedule.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

namespace duet {

namespace {

// A task that meets a library missing from the installation fails alone; the event loop,
// and with it the window, goes on.
void runGuarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const MissingLibrary& missing) {
        console().line(missing.what());
    }
}

} // namespace

QtMainQueue::QtMainQueue(QObject* context) : context_(context) {}

void QtMainQueue::async(std::function<void()> task) {
    if (!context_) return;
    QMetaObject::invokeMethod(
        context_, [task = std::move(task)] { runGuarded(task); }, Qt::QueuedConnection);
}

void QtMainQueue::after(double seconds, std::function<void()> task) {
    if (!context_) return;
    // QTimer counts in int milliseconds; longer delays than that never fall due in practice.
    const auto delay = std::min(
        std::chrono::duration_cast<std::chrono::milliseconds>(TaskSchedule::delay(seconds)),
        std::chrono::milliseconds(std::numeric_limits<int>::max()));
    // The timer has to start on the GUI thread, so the start itself is posted there.
    QObject* context = context_;
    QMetaObject::invokeMethod(
        context,
        [context, delay, task = std::move(task)] {
            QTimer::singleShot(delay, Qt::PreciseTimer, context, [task] { runGuarded(task); });
        },
        Qt::QueuedConnection);
}

bool QtMainQueue::isMainThread() const {
    return context_ && QThread::currentThread() == context_->thread();
}

double QtMainQueue::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace duet
