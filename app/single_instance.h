#pragma once
// One running instance per user. The first instance owns a local socket in a private folder;
// later starts find it answering, hand it their message and exit. Other processes send the
// named messages over the same socket (docs/ipc.md).

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

#include "app/instance_protocol.h"

class QLocalServer;
class QLocalSocket;

namespace vizor {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        first,     // we own the socket now
        second,    // another instance answers on it
        unguarded, // no socket could be set up: run anyway, as a first instance without the guard
    };

    // $XDG_RUNTIME_DIR/vizor-udaru/instance.sock, or without it $HOME/.vizor-udaru/instance.sock
    // (a folder no other user can have made first, as one under /tmp could be).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim();
    QString socketPath() const { return socketPath_; }

    // Sends one message to the instance that owns `socketPath`; bounded by `timeoutMs`.
    static bool sendTo(const QString& socketPath, const InstanceMessage& message, int timeoutMs = 2000);

    // Writes a message to every connected peer (our announcements).
    void broadcast(const InstanceMessage& message);
    // Answers on the connection a message came from (`connection` as given by `received`).
    void reply(quintptr connection, const InstanceMessage& message);

    static constexpr int kMaxPeers = 16;
    // A frame left unfinished this long closes its connection (counted from its first byte).
    static constexpr int kPartialFrameLimitMs = 2000;
    // A connection with no traffic either way this long is closed; when all kMaxPeers are
    // taken, a new connection also closes the one idle longest (if idle for kEvictableIdleMs).
    static constexpr int kIdlePeerLimitMs = 60000;
    static constexpr int kEvictableIdleMs = 2000;
    // Bytes written to a peer that it has not taken yet; past this it is dropped.
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;

    // Shorter bounds for tests.
    void setPeerLimits(int partialFrameMs, int idleMs, int evictableIdleMs);
    int peerCount() const { return static_cast<int>(peers_.size()); }

signals:
    void received(const vizor::InstanceMessage& message, quintptr connection);

private:
    struct Peer {
        InstanceFrameReader reader;
        QTimer* stall = nullptr;  // runs while a frame is unfinished; restarted per frame
        QTimer* idle = nullptr;   // restarted by traffic either way
        QElapsedTimer lastTraffic;
    };

    bool listen();
    void acceptPeers();
    bool acceptPeer(QLocalSocket* socket);
    bool makeRoom();
    void readPeer(QLocalSocket* socket);
    void writeToPeer(QLocalSocket* socket, const std::vector<uint8_t>& frame);
    void dropPeer(QLocalSocket* socket, const char* why = nullptr);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Peer> peers_;
    int partialFrameLimitMs_ = kPartialFrameLimitMs;
    int idlePeerLimitMs_ = kIdlePeerLimitMs;
    int evictableIdleMs_ = kEvictableIdleMs;
};

}  // namespace vizor
