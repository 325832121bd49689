#include "app/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

enum class SocketProbe { answers, refused, missing, busy };

// Whether an instance owns the socket. Only a refused connection means nobody listens there
// (a file left by a crashed instance); a full backlog, a stopped or busy instance and a timeout
// all mean it is alive, and its socket must stay.
SocketProbe probe(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
        return SocketProbe::busy;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return SocketProbe::busy;
    }
    SocketProbe result = SocketProbe::answers;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (error == ECONNREFUSED) {
            result = SocketProbe::refused;
        } else if (error == ENOENT) {
            result = SocketProbe::missing;
        } else if (error == EINPROGRESS) {
            pollfd ready{fd, POLLOUT, 0};
            int soError = 0;
            socklen_t length = sizeof soError;
            if (::poll(&ready, 1, kProbeTimeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0) {
                result = soError == 0 ? SocketProbe::answers : soError == ECONNREFUSED ? SocketProbe::refused : SocketProbe::busy;
            } else {
                result = SocketProbe::busy;
            }
        } else {
            result = SocketProbe::busy;  // EAGAIN: its backlog is full
        }
    }
    ::close(fd);
    return result;
}

// The peer's user, from the kernel; -1 when it cannot be told.
long long peerUid(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return -1;
    }
    return credentials.uid;
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder = (!base.isEmpty() && QFileInfo(base).isDir())
                         ? base + QStringLiteral("/vizor-udaru")
                         : QDir::homePath() + QStringLiteral("/.vizor-udaru");
    return folder + QStringLiteral("/instance.sock");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

void SingleInstance::setPeerLimits(int partialFrameMs, int idleMs, int evictableIdleMs) {
    partialFrameLimitMs_ = partialFrameMs;
    idlePeerLimitMs_ = idleMs;
    evictableIdleMs_ = evictableIdleMs;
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
    const SocketProbe found = probe(socketPath_);
    if (found == SocketProbe::answers || found == SocketProbe::busy) {
        if (found == SocketProbe::busy) {
            logging::text("single instance: the running instance is busy; its socket is kept");
        }
        return Role::second;
    }
    if (found == SocketProbe::refused) {
        // Nobody listens: the file was left by a crashed instance.
        QLocalServer::removeServer(socketPath_);
    }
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
        if (!acceptPeer(socket)) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

bool SingleInstance::acceptPeer(QLocalSocket* socket) {
    // The folder is private already; the kernel's word on the peer is checked all the same.
    if (peerUid(socket) != static_cast<long long>(::getuid())) {
        logging::text("single instance: connection of another user refused");
        return false;
    }
    if (peers_.size() >= kMaxPeers && !makeRoom()) {
        return false;
    }
    Peer peer;
    peer.stall = new QTimer(socket);
    peer.stall->setSingleShot(true);
    peer.stall->setInterval(partialFrameLimitMs_);
    connect(peer.stall, &QTimer::timeout, this, [this, socket] { dropPeer(socket, "unfinished frame"); });
    peer.idle = new QTimer(socket);
    peer.idle->setSingleShot(true);
    peer.idle->setInterval(idlePeerLimitMs_);
    connect(peer.idle, &QTimer::timeout, this, [this, socket] { dropPeer(socket, "idle"); });
    peer.idle->start();
    peer.lastTraffic.start();
    peers_.insert(socket, peer);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readPeer(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropPeer(socket); });
    readPeer(socket);  // data may already be waiting
    return true;
}

bool SingleInstance::makeRoom() {
    QLocalSocket* longestIdle = nullptr;
    qint64 idleFor = -1;
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        if (it->lastTraffic.elapsed() > idleFor) {
            idleFor = it->lastTraffic.elapsed();
            longestIdle = it.key();
        }
    }
    // Busy connections are never pushed out by newcomers: a flood of connects cannot take over.
    if (!longestIdle || idleFor < evictableIdleMs_) {
        return false;
    }
    dropPeer(longestIdle, "idle, making room");
    return true;
}

void SingleInstance::readPeer(QLocalSocket* socket) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) {
        return;
    }
    const QByteArray bytes = socket->readAll();
    if (!bytes.isEmpty()) {
        it->lastTraffic.start();
        it->idle->start();
    }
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
    // The bound is per frame: a slow peer that completes its frames is served.
    if (!it->reader.hasPartialFrame()) {
        it->stall->stop();
    } else if (!complete.empty() || !it->stall->isActive()) {
        it->stall->start();
    }
    const auto connection = reinterpret_cast<quintptr>(socket);
    for (const InstanceMessage& message : complete) {
        emit received(message, connection);
    }
}

void SingleInstance::dropPeer(QLocalSocket* socket, const char* why) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) {
        return;
    }
    it->stall->stop();
    it->idle->stop();
    peers_.erase(it);
    if (why) {
        logging::text(std::string("single instance: connection closed: ") + why);
    }
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::writeToPeer(QLocalSocket* socket, const std::vector<uint8_t>& frame) {
    auto it = peers_.find(socket);
    if (it == peers_.end()) {
        return;
    }
    // A peer that does not read what it is sent would make us hold it all: it is let go.
    if (socket->bytesToWrite() + static_cast<qint64>(frame.size()) > kMaxUnsentBytes) {
        dropPeer(socket, "not reading its replies");
        return;
    }
    socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    it->lastTraffic.start();
    it->idle->start();
}

void SingleInstance::broadcast(const InstanceMessage& message) {
    const std::vector<uint8_t> frame = encodeInstanceMessage(message);
    for (QLocalSocket* socket : peers_.keys()) {
        writeToPeer(socket, frame);
    }
}

void SingleInstance::reply(quintptr connection, const InstanceMessage& message) {
    // Gone meanwhile: nothing to do (writeToPeer looks it up).
    writeToPeer(reinterpret_cast<QLocalSocket*>(connection), encodeInstanceMessage(message));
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
