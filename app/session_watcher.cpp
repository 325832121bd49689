/*
 * Subscribes to PrepareForSleep when D-Bus support is built in and the system bus is connected.
 * Otherwise watching_ stays false and neither signal is ever emitted.
 */
#include "app/session_watcher.h"

#ifdef VIZOR_HAVE_DBUS
#include <QDBusConnection>
#endif

namespace vizor {

SessionWatcher::SessionWatcher(QObject* parent) : QObject(parent) {
#ifdef VIZOR_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected()) {
        // watching_ records whether the subscription succeeded.
        watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                this, SLOT(onPrepareForSleep(bool)));
    }
#endif
}

void SessionWatcher::onPrepareForSleep(bool goingToSleep) {
    // true means going to sleep; false means waking up.
    if (goingToSleep) {
        emit suspending();
    } else {
        emit resumed();
    }
}

}  // namespace vizor
