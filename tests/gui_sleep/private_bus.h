#pragma once
// A message bus daemon of the test's own, and a stand-in for the login manager on it.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>

namespace vizor::testing {

inline QString& privateBusAddress() {
    static QString address;
    return address;
}

// Starts dbus-daemon with the session bus's rules (anyone of this user may own any name) and
// returns its address; empty when there is no dbus-daemon.
inline QString startPrivateBus(QProcess& daemon) {
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(daemon.readLine()).trimmed();
}

// Owns "org.freedesktop.login1" on the private bus and sends its PrepareForSleep signal.
class FakeLoginManager {
public:
    FakeLoginManager() : bus_(QDBusConnection::connectToBus(privateBusAddress(), QStringLiteral("fake-login1"))) {
        owned_ = bus_.isConnected() && bus_.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLoginManager() {
        bus_.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-login1"));
    }
    bool ready() const { return owned_; }
    bool prepareForSleep(bool goingToSleep) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << goingToSleep;
        return bus_.send(signal);
    }

private:
    QDBusConnection bus_;
    bool owned_ = false;
};

}  // namespace vizor::testing
