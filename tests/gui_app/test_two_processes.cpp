// Two real processes of the program: the single-instance socket end to end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/instance_protocol.h"
#include "app/single_instance.h"

namespace vizor {
namespace {

// This bounds every wait, so a hung instance fails the test instead of stalling the suite.
constexpr int kBoundMs = 20000;  // generous: the machine is shared

// Runs the program as real child processes that share one temporary home and runtime directory, so
// a second instance finds the first through the socket at socket_.
class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        runtime_ = home_.path() + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime_));
        // 0700: the runtime directory is usable by its owner alone.
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The path where the tests expect the instance's socket: a vizor-udaru directory under
        // XDG_RUNTIME_DIR.
        socket_ = runtime_ + QStringLiteral("/vizor-udaru/instance.sock");
    }
    // Only first_ can outlive a test. It gets terminate and five seconds to exit before it is
    // killed.
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.terminate();
            if (!first_.waitForFinished(5000)) {
                first_.kill();
                first_.waitForFinished(5000);
            }
        }
    }

    // Every process gets the same HOME and XDG directories, and so the same socket path; only the
    // log file differs, so each instance's log can be read on its own.
    void start(QProcess& process, const QString& logName) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("VIZOR_LOG"), home_.path() + QLatin1Char('/') + logName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        // The child's output goes straight to the test's own stdout and stderr instead of being
        // held in the QProcess.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VIZOR_UDARU_PROGRAM), {});
        ASSERT_TRUE(process.waitForStarted(kBoundMs));
    }

    QString log(const QString& logName) const {
        QFile file(home_.path() + QLatin1Char('/') + logName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Polls the log until it contains text, or returns false once kBoundMs has passed.
    bool logShows(const QString& logName, const QString& text) const {
        return QTest::qWaitFor([&] { return log(logName).contains(text); }, kBoundMs);
    }

    QTemporaryDir home_;
    QString runtime_;
    QString socket_;
    QProcess first_;
};

TEST_F(TwoProcesses, SecondStartHandsOverAndExitsWithoutAWindow) {
    start(first_, QStringLiteral("first.log"));
    // The first instance's InitWindow line is awaited before its socket file is inspected.
    ASSERT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("InitWindow")));

    // The socket is a file only its owner can use.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socket_).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps only the permission bits; 0600 means read and write for the owner and nothing
    // for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QProcess second;
    start(second, QStringLiteral("second.log"));
    // The second start must end by itself with status 0, having handed its message to the first
    // instance.
    ASSERT_TRUE(second.waitForFinished(kBoundMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(log(QStringLiteral("second.log")).contains(QStringLiteral("InitWindow")));

    // This is the line the first instance logs when it handles the handed-over message with lParam
    // 1; it is still running afterwards.
    EXPECT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("软件标示 1，0d1d")));
    EXPECT_EQ(first_.state(), QProcess::Running);
}

TEST_F(TwoProcesses, MalformedInputIsDroppedAndTheInstanceKeepsServing) {
    start(first_, QStringLiteral("first.log"));
    ASSERT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("InitWindow")));

    QLocalSocket garbage;
    garbage.connectToServer(socket_);
    ASSERT_TRUE(garbage.waitForConnected(kBoundMs));
    // The frame is built as a valid instance message with lParam 1, the same as a hand-over, so
    // its absence from the log below proves it was dropped and not handled.
    auto frame = encodeInstanceMessage({InstanceMessageKind::instance, 0, 1, {}});
    frame[4] = 9;  // a version nobody speaks
    garbage.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    // Trailing bytes after the bad frame; 18 is the length of the text.
    garbage.write("and then some text", 18);
    // The instance closes the connection that sent it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return garbage.state() == QLocalSocket::UnconnectedState; }, kBoundMs));
    EXPECT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("malformed message dropped")));
    // The dropped frame carried lParam 1: it must not have been handled.
    EXPECT_FALSE(log(QStringLiteral("first.log")).contains(QStringLiteral("软件标示 1，0d1d")));

    // A well-formed message afterwards is handled.
    ASSERT_TRUE(SingleInstance::sendTo(socket_, {InstanceMessageKind::instance, 0, 1, {}}, kBoundMs));
    // The same message, now well formed, is handled, so the listener survived the bad connection.
    EXPECT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("软件标示 1，0d1d")));
}

TEST_F(TwoProcesses, StaleSocketFileDoesNotBlockTheStart) {
    // What a crashed instance leaves behind: a bound socket file nobody listens on.
    ASSERT_TRUE(QDir().mkpath(runtime_ + QStringLiteral("/vizor-udaru")));
    const QByteArray path = QFile::encodeName(socket_);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The address is zero-initialised, so the path copied after it stays NUL-terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    // bind creates the socket file; closing without listen leaves a file that no process accepts
    // on.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(socket_));

    start(first_, QStringLiteral("first.log"));
    ASSERT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("InitWindow")));
    // The new instance accepts and handles a message on the same path, so the leftover file did
    // not stop it from serving.
    EXPECT_TRUE(SingleInstance::sendTo(socket_, {InstanceMessageKind::instance, 0, 1, {}}, kBoundMs));
    EXPECT_TRUE(logShows(QStringLiteral("first.log"), QStringLiteral("软件标示 1，0d1d")));
}

}  // namespace
}  // namespace vizor
