// The program as a user starts it: its command line and starts that cannot go on.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace vizor {
namespace {

// Every wait below is bounded by this many milliseconds, so a program that hangs fails its test
// instead of stalling the whole suite.
constexpr int kBoundMs = 20000;  // generous: the machine is shared

// Each test gets a fresh temporary home and points HOME and the XDG directories into it, so the
// program never reads or writes a real user's settings, runtime directory or log, and no test sees
// another's files.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const QString runtime = home_.path() + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        // 0700: the runtime directory is readable, writable and searchable by its owner alone.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Simulator variables inherited from the caller are removed, so the program starts as a
        // user would start it and not against a simulator configured outside the test.
        env.remove(QStringLiteral("VIZOR_SIMULATE"));
        env.remove(QStringLiteral("VIZOR_SIM_STATE"));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path() + QStringLiteral("/data"));
        // The program writes its log here; the tests read this file to learn how far start-up got.
        env.insert(QStringLiteral("VIZOR_LOG"), logFile());
        // The offscreen platform lets the program make its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(env);
    }
    void TearDown() override {
        // Kills the program only when a test left it running, for example after a failed wait, so
        // no child outlives its test.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QString logFile() const { return home_.path() + QStringLiteral("/program.log"); }
    QString log() const {
        QFile file(logFile());
        // A log that does not exist yet reads as empty, so the polling loops just keep waiting.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Runs the program to its end; its exit status, or -1 when it did not end in time.
    int runToEnd(const QStringList& arguments) {
        process_.start(QStringLiteral(VIZOR_UDARU_PROGRAM), arguments);
        // A crash returns -1, the same as a timeout, so a test that expects 0 or 2 cannot pass on
        // a crash.
        if (!process_.waitForFinished(kBoundMs) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }

    QTemporaryDir home_;
    QProcess process_;
};

TEST_F(ProgramStart, HelpGoesToStdoutAndAnUnknownOptionToStderr) {
    EXPECT_EQ(runToEnd({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(process_.readAllStandardOutput().contains("usage: vizor-udaru"));
    EXPECT_TRUE(process_.readAllStandardError().isEmpty());

    // An unknown option ends with status 2; the option's name and the usage text both go to
    // stderr, and stdout stays empty.
    EXPECT_EQ(runToEnd({QStringLiteral("--no-such-option")}), 2);
    EXPECT_TRUE(process_.readAllStandardOutput().isEmpty());
    const QByteArray err = process_.readAllStandardError();
    EXPECT_TRUE(err.contains("--no-such-option")) << err.constData();
    EXPECT_TRUE(err.contains("usage: vizor-udaru")) << err.constData();
}

TEST_F(ProgramStart, UnreadableSimulatorStateIsExplainedAndLeftAlone) {
    const QString state = home_.path() + QStringLiteral("/state.json");
    // The JSON is cut off right after "devices":, so the text cannot be parsed.
    const QByteArray garbage = "{ \"version\": 1, \"devices\": ";
    {
        QFile file(state);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    process_.start(QStringLiteral(VIZOR_UDARU_PROGRAM), {QStringLiteral("--sim-state=") + state});
    ASSERT_TRUE(process_.waitForStarted(kBoundMs));
    // The box is up, with the reason; no main window was made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("start-up failed: ")); }, kBoundMs))
        << log().toStdString();
    // The log never mentioning InitWindow shows that no main window was built behind the box.
    EXPECT_FALSE(log().contains(QStringLiteral("InitWindow")));
    // Even when stopped this way the program exits normally with status 2, the same status as a
    // start that cannot go on.
    process_.terminate();  // closes the box as the user would
    ASSERT_TRUE(process_.waitForFinished(kBoundMs));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 2);
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage) << "nothing overwrote the file";
}

// The first run takes the language from the locale and saves it; a later run under another
// locale keeps what was saved.
TEST_F(ProgramStart, FirstRunSavesTheLocalesLanguageAndLaterRunsKeepIt) {
    // This is the settings file under the XDG_CONFIG_HOME set in SetUp; both runs share it.
    const QString settings = home_.path() + QStringLiteral("/config/VELDO Vizor Udaru/settings.json");
    // Runs the program under the given LANG until its main window shows, stops it, and returns the
    // text of the settings file, or an empty string when there is none.
    const auto runUntilShown = [&](const QString& lang) {
        QProcessEnvironment env = process_.processEnvironment();
        // LC_ALL and LC_MESSAGES take precedence over LANG in POSIX locale lookup, so they are
        // removed to let LANG decide.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), lang);
        process_.setProcessEnvironment(env);
        // The old log is removed so the wait cannot match the previous run's "main window shown"
        // line.
        QFile::remove(logFile());
        process_.start(QStringLiteral(VIZOR_UDARU_PROGRAM), {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return log().contains(QStringLiteral("main window shown")); }, kBoundMs))
            << log().toStdString();
        process_.terminate();
        EXPECT_TRUE(process_.waitForFinished(kBoundMs));
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(runUntilShown(QStringLiteral("zh_CN.UTF-8")).contains(QStringLiteral("\"LANGUAGE\" : 2052")));
    // The second run uses an English locale but still finds the value the Chinese run saved, so
    // the saved setting wins over the locale.
    EXPECT_TRUE(runUntilShown(QStringLiteral("en_US.UTF-8")).contains(QStringLiteral("\"LANGUAGE\" : 2052")));
}

}  // namespace
}  // namespace vizor
