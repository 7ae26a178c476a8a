#pragma once

#include <QApplication>

namespace duet {

// The application object: an event whose handler meets a library missing from the
// installation (a save that needs the PDF or codec libraries) fails with a console line
// naming the library, and the window goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace duet
