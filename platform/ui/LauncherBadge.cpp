/*
 * Broadcasts a count for the launcher entry as a session-bus signal; a true result means the
 * message was queued, not that a desktop showed it.
 */
#include "platform/ui/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace duet {

bool LauncherBadge::show(int count) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage signal =
        QDBusMessage::createSignal("/com/duet/Duet", "com.canonical.Unity.LauncherEntry", "Update");
    QVariantMap properties;
    // Sent as a 64-bit integer whatever int's size.
    properties.insert("count", qint64(count));
    properties.insert("count-visible", count > 0);
    signal << QStringLiteral("application://duet.desktop") << properties;
    return bus.send(signal);
}

} // namespace duet
