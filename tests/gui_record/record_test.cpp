// Recording from a real X server: a private Xvfb, the keys and buttons typed with XTest on a
// connection of the test's own, captured through RECORD and turned into macro events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/pages/macro_capture.h"
#include "input/macro_recorder.h"

extern char** environ;

namespace vizor::testing {
namespace {

template <typename Pred>
bool waitUntil(Pred pred, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return pred();
}

void pump(int ms) { waitUntil([] { return false; }, ms); }

// An Xvfb of this test, on the display number it picks itself.
class PrivateXServer {
public:
    PrivateXServer() {
        if (access(VIZOR_XVFB_PROGRAM, X_OK) != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {VIZOR_XVFB_PROGRAM, "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset", nullptr};
        if (posix_spawn(&pid_, VIZOR_XVFB_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        char c = 0;
        while (pid_ && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Types with XTest into a window of its own that has the focus: the server hands recorded data
// on when it flushes output to some client, as it does on a desktop for the focused program.
class Typist {
public:
    explicit Typist(const std::string& display) : dpy_(XOpenDisplay(display.c_str())) {
        if (!dpy_)
            return;
        const Window root = DefaultRootWindow(dpy_);
        const Window window = XCreateSimpleWindow(dpy_, root, 0, 0, 640, 480, 0, 0, 0);
        XSelectInput(dpy_, window, KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask);
        XMapRaised(dpy_, window);
        XSync(dpy_, False);
        XSetInputFocus(dpy_, window, RevertToParent, CurrentTime);
        XWarpPointer(dpy_, None, window, 0, 0, 0, 0, 320, 240);
        XSync(dpy_, False);
    }
    ~Typist() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }
    void key(unsigned keycode, bool down) {
        XTestFakeKeyEvent(dpy_, keycode, down ? True : False, 0);
        XFlush(dpy_);
    }
    void button(unsigned number, bool down) {
        XTestFakeButtonEvent(dpy_, number, down ? True : False, 0);
        XFlush(dpy_);
    }

private:
    Display* dpy_;
};

constexpr unsigned kShiftL = 50, kA = 38, kCtrlR = 105, kF12 = 96;

class RecordFromX : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string& display = server().display();
        if (display.empty())
            GTEST_SKIP() << "no Xvfb here";
        setenv("DISPLAY", display.c_str(), 1);
        typist_ = std::make_unique<Typist>(display);
        ASSERT_TRUE(typist_->ok());
        capture_ = MacroCapture::createX11();
        ASSERT_TRUE(capture_->start([this](const CapturedKey& k) { keys_.push_back(k); },
                                    [this](int b, bool down, const QPoint&, int64_t) { buttons_.emplace_back(b, down); }))
            << capture_->error().toStdString();
        // The recording starts on its own thread: type a key until it is seen.
        ASSERT_TRUE(waitUntil([&] {
            typist_->key(kF12, true);
            typist_->key(kF12, false);
            pump(30);
            return !keys_.empty();
        }));
        pump(100);
        keys_.clear();
    }
    void TearDown() override {
        if (capture_)
            capture_->stop();
    }
    // Everything typed so far has come through (the held-back release included).
    bool settle(size_t count) {
        return waitUntil([&] { return keys_.size() >= count; }) && (pump(150), true);
    }
    std::vector<MacroEvent> record(RecordTimeMode mode, int fixedDelay = 10) {
        MacroRecorder recorder;
        recorder.begin(mode, fixedDelay, 0);
        if (!keys_.empty())
            recorder.restartClock(keys_.front().timeMs);
        std::vector<MacroEvent> events;
        int selected = -1;
        for (const CapturedKey& k : keys_)
            recorder.key(events, selected, RecordInsertMode::append, k);
        return events;
    }

    // One server for the whole run, started by the first test that needs it.
    static PrivateXServer& server() {
        static PrivateXServer s;
        return s;
    }
    std::unique_ptr<Typist> typist_;
    std::unique_ptr<MacroCapture> capture_;
    std::vector<CapturedKey> keys_;
    std::vector<std::pair<int, bool>> buttons_;
};

TEST_F(RecordFromX, ShiftAIsFourEventsInTheOrderPerformed) {
    typist_->key(kShiftL, true);
    typist_->key(kA, true);
    typist_->key(kA, false);
    typist_->key(kShiftL, false);
    ASSERT_TRUE(settle(4));
    const std::vector<MacroEvent> events = record(RecordTimeMode::ignore);
    const std::vector<MacroEvent> expected{{9, true, 0x02, 0}, {10, true, 0x04, 0}, {10, false, 0x04, 0}, {9, false, 0x02, 0}};
    EXPECT_EQ(events, expected);
}

TEST_F(RecordFromX, AHeldKeyIsOneDownAndOneUp) {
    typist_->key(kA, true);
    pump(900);  // long enough for the server's auto-repeat to start
    typist_->key(kA, false);
    ASSERT_TRUE(settle(2));
    const std::vector<MacroEvent> expected{{10, true, 0x04, 0}, {10, false, 0x04, 0}};
    EXPECT_EQ(record(RecordTimeMode::ignore), expected);
}

TEST_F(RecordFromX, RightCtrlIsTheExtendedModifier) {
    typist_->key(kCtrlR, true);
    typist_->key(kCtrlR, false);
    ASSERT_TRUE(settle(2));
    ASSERT_FALSE(keys_.empty());
    EXPECT_TRUE(keys_.front().extended);
    EXPECT_EQ(keys_.front().scan, 0x1D);
    const std::vector<MacroEvent> expected{{9, true, 0x10, 0}, {9, false, 0x10, 0}};
    EXPECT_EQ(record(RecordTimeMode::ignore), expected);
}

TEST_F(RecordFromX, TheTimeModesGiveTheDelays) {
    for (unsigned k : {kA, kA}) {
        typist_->key(k, true);
        pump(40);
        typist_->key(k, false);
        pump(40);
    }
    ASSERT_TRUE(settle(4));
    ASSERT_EQ(keys_.size(), 4u);
    struct Case {
        RecordTimeMode mode;
        std::vector<int> delays;
    };
    // Real time: each event waits until the next one, as the server stamped them; the last 0.
    std::vector<int> real;
    for (size_t i = 0; i + 1 < keys_.size(); ++i)
        real.push_back(static_cast<int>(keys_[i + 1].timeMs - keys_[i].timeMs));
    real.push_back(0);
    const Case cases[] = {
        {RecordTimeMode::ignore, {0, 0, 0, 0}},
        {RecordTimeMode::constant, {25, 25, 25, 25}},
        {RecordTimeMode::realTime, real},
    };
    for (const Case& c : cases) {
        std::vector<int> delays;
        for (const MacroEvent& e : record(c.mode, 25))
            delays.push_back(e.delay);
        EXPECT_EQ(delays, c.delays) << static_cast<int>(c.mode);
    }
}

TEST_F(RecordFromX, MouseButtonsComeWithTheirBits) {
    for (unsigned number : {1u, 3u, 2u, 4u}) {  // 4 is the wheel: not a button of a macro
        typist_->button(number, true);
        typist_->button(number, false);
    }
    ASSERT_TRUE(waitUntil([&] { return buttons_.size() >= 6; }));
    pump(100);
    const std::vector<std::pair<int, bool>> expected{{0x01, true}, {0x01, false}, {0x02, true},
                                                     {0x02, false}, {0x04, true}, {0x04, false}};
    EXPECT_EQ(buttons_, expected);
}

}  // namespace
}  // namespace vizor::testing

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
