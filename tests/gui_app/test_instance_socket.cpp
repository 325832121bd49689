// The instance socket under load and abuse, in one process: a busy instance keeps its socket,
// a peer that never reads is cut off, a slow but valid peer is served, idle peers make way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/instance_protocol.h"
#include "app/single_instance.h"

namespace vizor {
namespace {

constexpr int kBoundMs = 20000;  // generous: the machine is shared

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    return address;
}

// A raw client connection; -1 when it could not connect.
int connectRaw(const QString& path, bool nonBlocking = false) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<uint8_t> frame(InstanceMessageKind kind) {
    return encodeInstanceMessage({kind, 0, 1, {}});
}

// Lets the instance's event loop run for `ms`.
void runFor(int ms) {
    QTest::qWait(ms);
}

class InstanceSocket : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_ = dir_.path() + QStringLiteral("/instance.sock");
    }
    void TearDown() override {
        for (int fd : fds_) ::close(fd);
    }
    int keep(int fd) {
        fds_.push_back(fd);
        return fd;
    }

    QTemporaryDir dir_;
    QString path_;
    std::vector<int> fds_;
};

TEST_F(InstanceSocket, ABusyFirstInstanceKeepsItsSocket) {
    // An instance that accepts nobody for now (stopped, or busy on its UI thread) with its
    // backlog full: the second start must not take the socket for stale.
    const int listener = keep(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = addressOf(path_);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    for (int i = 0; i < 64; ++i) {
        const int fd = connectRaw(path_, true);
        if (fd < 0) break;  // the backlog is full
        keep(fd);
    }
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &before), 0);

    SingleInstance second(path_);
    EXPECT_EQ(second.claim(), SingleInstance::Role::second);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &after), 0) << "the socket file was removed";
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(InstanceSocket, APeerThatNeverReadsItsRepliesIsCutOff) {
    SingleInstance instance(path_);
    ASSERT_EQ(instance.claim(), SingleInstance::Role::first);
    InstanceMessage answer{InstanceMessageKind::testToolReply, 0, 0, std::vector<uint8_t>(1024, 7)};
    QObject::connect(&instance, &SingleInstance::received, [&](const InstanceMessage&, quintptr connection) {
        instance.reply(connection, answer);
    });
    const int flood = keep(connectRaw(path_, true));
    ASSERT_GE(flood, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return instance.peerCount() == 1; }, kBoundMs));
    const std::vector<uint8_t> query = frame(InstanceMessageKind::testToolQuery);
    std::vector<uint8_t> burst;
    for (int i = 0; i < 64; ++i) burst.insert(burst.end(), query.begin(), query.end());
    // Queries until the instance lets the peer go; far more replies than the bound would hold.
    QDeadlineTimer deadline(kBoundMs);
    int sent = 0;
    while (instance.peerCount() == 1 && !deadline.hasExpired() && sent < 100000) {
        if (::send(flood, burst.data(), burst.size(), MSG_NOSIGNAL) > 0) sent += 64;
        runFor(1);
    }
    EXPECT_EQ(instance.peerCount(), 0) << "still served after " << sent << " queries";
}

TEST_F(InstanceSocket, ASlowButValidPeerIsServed) {
    SingleInstance instance(path_);
    instance.setPeerLimits(1500, 60000, 2000);
    ASSERT_EQ(instance.claim(), SingleInstance::Role::first);
    int received = 0;
    QObject::connect(&instance, &SingleInstance::received, [&](const InstanceMessage&, quintptr) { ++received; });
    const int peer = keep(connectRaw(path_));
    const std::vector<uint8_t> one = frame(InstanceMessageKind::instance);
    std::vector<uint8_t> bytes = one;
    bytes.insert(bytes.end(), one.begin(), one.end());
    bytes.insert(bytes.end(), one.begin(), one.end());
    // Each frame arrives in two parts a second apart: every frame well within the bound, the
    // whole stream well beyond it.
    const std::size_t cuts[] = {0, 10, 38, 66, static_cast<std::size_t>(bytes.size())};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        ASSERT_EQ(::send(peer, bytes.data() + cuts[i], cuts[i + 1] - cuts[i], MSG_NOSIGNAL),
                  static_cast<ssize_t>(cuts[i + 1] - cuts[i]));
        runFor(1000);
    }
    EXPECT_EQ(received, 3);
    EXPECT_EQ(instance.peerCount(), 1);
}

TEST_F(InstanceSocket, AStalledFrameAndIdlePeersAreClosedAndNeverLockOthersOut) {
    SingleInstance instance(path_);
    instance.setPeerLimits(300, 1500, 100);
    ASSERT_EQ(instance.claim(), SingleInstance::Role::first);
    // Sixteen connections that say nothing.
    for (int i = 0; i < SingleInstance::kMaxPeers; ++i) ASSERT_GE(keep(connectRaw(path_)), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return instance.peerCount() == SingleInstance::kMaxPeers; }, kBoundMs));
    runFor(200);
    // A later start still gets through: the longest idle connection makes way.
    int received = 0;
    QObject::connect(&instance, &SingleInstance::received, [&](const InstanceMessage&, quintptr) { ++received; });
    EXPECT_TRUE(SingleInstance::sendTo(path_, {InstanceMessageKind::instance, 0, 1, {}}, kBoundMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == 1; }, kBoundMs));
    // Idle connections are closed after the bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return instance.peerCount() == 0; }, kBoundMs));

    // Half a frame, then nothing: closed after the stall bound.
    const int stalled = keep(connectRaw(path_));
    const std::vector<uint8_t> one = frame(InstanceMessageKind::instance);
    ASSERT_EQ(::send(stalled, one.data(), 10, MSG_NOSIGNAL), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return instance.peerCount() == 1; }, kBoundMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return instance.peerCount() == 0; }, kBoundMs));
    EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace vizor
