#pragma once

#include "platform/base/MainQueueBackend.h"

#include <QObject>
#include <QPointer>

namespace duet {

// The main queue on Qt's event loop: async posts a queued call to the GUI thread, after
// starts a precise single-shot timer there, and the clock is the steady clock. Work posted
// from worker threads arrives on the GUI thread in posting order.
class QtMainQueue : public MainQueueBackend {
public:
    // `context` lives on the GUI thread (the application object); tasks die with it.
    explicit QtMainQueue(QObject* context);

    void async(std::function<void()> task) override;
    void after(double seconds, std::function<void()> task) override;
    bool isMainThread() const override;
    double now() const override;

private:
    QPointer<QObject> context_;
};

} // namespace duet
