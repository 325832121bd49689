#include "app/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include "logging/log.h"

namespace vizor {
namespace {

constexpr int kProbeTimeoutMs = 1000;

// A folder only we can enter: created 0700, or an existing one that is ours, not a link, 0700.
bool ensurePrivateDir(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return false;
    }
    if ((info.st_mode & 0077) != 0) {
        return ::chmod(native.constData(), 0700) == 0;
    }
    return true;
}

bool answers(const QString& socketPath) {
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    const bool connected = probe.waitForConnected(kProbeTimeoutMs);
    probe.abort();
    return connected;
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder = (!base.isEmpty() && QFileInfo(base).isDir())
                         ? base + QStringLiteral("/vizor-udaru")
                         : QStringLiteral("/tmp/vizor-udaru-%1").arg(::getuid());
    return folder + QStringLiteral("/instance.sock");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
    stallTimer_.setInterval(kPartialFrameLimitMs);
    connect(&stallTimer_, &QTimer::timeout, this, &SingleInstance::dropStalledPeers);
}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();  // removes the socket file
    }
}

SingleInstance::Role SingleInstance::claim() {
    const QString folder = QFileInfo(socketPath_).absolutePath();
    if (!ensurePrivateDir(folder)) {
        logging::text("single instance: private folder unusable: " + folder.toStdString());
        return Role::unguarded;
    }
    // Two starts at the same moment must not both take a stale socket file for their own: the
    // decision is made under a short-lived lock.
    QLockFile lock(folder + QStringLiteral("/instance.lock"));
    lock.setStaleLockTime(10000);
    const bool locked = lock.tryLock(3000);
    if (answers(socketPath_)) {
        return Role::second;
    }
    // Nobody answers: whatever file is there was left by a crashed instance.
    QLocalServer::removeServer(socketPath_);
    const bool listening = listen();
    if (locked) {
        lock.unlock();
    }
    return listening ? Role::first : Role::unguarded;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setMaxPendingConnections(kMaxPeers);
    if (!server_->listen(socketPath_)) {
        logging::text("single instance: cannot listen: " + server_->errorString().toStdString());
        delete server_;
        server_ = nullptr;
        return false;
    }
    QFile::setPermissions(socketPath_, QFile::ReadOwner | QFile::WriteOwner);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
    return true;
}

void SingleInstance::acceptPeers() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (peers_.size() >= kMaxPeers) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        peers_.insert(socket, Peer{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readPeer(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropPeer(socket); });
        readPeer(socket);  // data may already be waiting
    }
    if (!stallTimer_.isActive() && !peers_.isEmpty()) {
        stallTimer_.start();
    }
}

void SingleInstance::readPeer(QLocalSocket* socket) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) {
        return;
    }
    const QByteArray bytes = socket->readAll();
    it->reader.feed({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    std::vector<InstanceMessage> complete;
    while (auto message = it->reader.next()) {
        complete.push_back(std::move(*message));
    }
    if (it->reader.failed()) {
        logging::text("single instance: malformed message dropped");
        dropPeer(socket);
        return;
    }
    if (it->reader.hasPartialFrame()) {
        if (!it->partialSince.isValid()) {
            it->partialSince.start();
        }
    } else {
        it->partialSince.invalidate();
    }
    const auto connection = reinterpret_cast<quintptr>(socket);
    for (const InstanceMessage& message : complete) {
        emit received(message, connection);
    }
}

void SingleInstance::dropStalledPeers() {
    QList<QLocalSocket*> stalled;
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        if (it->partialSince.isValid() && it->partialSince.hasExpired(kPartialFrameLimitMs)) {
            stalled.push_back(it.key());
        }
    }
    for (QLocalSocket* socket : stalled) {
        dropPeer(socket);
    }
    if (peers_.isEmpty()) {
        stallTimer_.stop();
    }
}

void SingleInstance::dropPeer(QLocalSocket* socket) {
    if (peers_.remove(socket) == 0) {
        return;
    }
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::broadcast(const InstanceMessage& message) {
    const std::vector<uint8_t> frame = encodeInstanceMessage(message);
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        it.key()->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    }
}

void SingleInstance::reply(quintptr connection, const InstanceMessage& message) {
    auto* socket = reinterpret_cast<QLocalSocket*>(connection);
    if (!peers_.contains(socket)) {
        return;  // gone meanwhile
    }
    const std::vector<uint8_t> frame = encodeInstanceMessage(message);
    socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
}

bool SingleInstance::sendTo(const QString& socketPath, const InstanceMessage& message, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    const std::vector<uint8_t> frame = encodeInstanceMessage(message);
    socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    const bool written = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return written;
}

}  // namespace vizor
