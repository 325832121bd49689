#pragma once
// One running instance per user. The first instance owns a local socket in a private folder;
// later starts find it answering, hand it their message and exit. Other processes send the
// named messages over the same socket (docs/ipc.md).

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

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

    // $XDG_RUNTIME_DIR/vizor-udaru/instance.sock, or a private folder under /tmp without it.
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
    static constexpr int kPartialFrameLimitMs = 2000;

signals:
    void received(const vizor::InstanceMessage& message, quintptr connection);

private:
    struct Peer {
        InstanceFrameReader reader;
        QElapsedTimer partialSince;
    };

    bool listen();
    void acceptPeers();
    void readPeer(QLocalSocket* socket);
    void dropStalledPeers();
    void dropPeer(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Peer> peers_;
    QTimer stallTimer_;
};

}  // namespace vizor
