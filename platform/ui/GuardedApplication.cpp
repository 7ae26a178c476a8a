#include "platform/ui/GuardedApplication.h"

#include "platform/base/Console.h"
#include "platform/base/SharedLibrary.h"

namespace duet {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const MissingLibrary& missing) {
        console().line(missing.what());
        return false;
    }
}

} // namespace duet
