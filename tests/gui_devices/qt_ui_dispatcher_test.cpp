// The Qt UI dispatcher: posted tasks and sent calls run on the UI thread, timers by (owner, id)
// fire once, are replaced by re-arming and stay quiet once killed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/qt_ui_dispatcher.h"
#include "gui_device_rig.h"

namespace vizor::testing {
namespace {

using namespace std::chrono_literals;

TEST(QtUiDispatcherTest, PostedAndSentTasksRunOnTheUiThread) {
    QtUiDispatcher ui;
    std::atomic<int> onUi{0}, ran{0};
    std::atomic<bool> sent{false};
    std::jthread worker([&](std::stop_token stop) {
        EXPECT_FALSE(ui.onUiThread());
        ui.post([&] { onUi += ui.onUiThread() ? 1 : 0, ++ran; });
        sent = ui.send([&] { onUi += ui.onUiThread() ? 1 : 0, ++ran; }, stop, 5000ms);
    });
    EXPECT_TRUE(waitUntil([&] { return ran == 2; }));
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(onUi, 2);
}

TEST(QtUiDispatcherTest, TimersFireOnceAndFollowArmAndKill) {
    QtUiDispatcher ui;
    int a = 0, b = 0, c = 0;
    const int owner = 0, other = 0;
    ui.setTimer(&owner, 1, 10ms, [&] { a += 1; });
    ui.setTimer(&owner, 1, 10ms, [&] { a += 10; });  // replaces the first
    ui.setTimer(&owner, 2, 10ms, [&] { b += 1; });
    ui.setTimer(&other, 2, 10ms, [&] { c += 1; });
    ui.killTimers(&owner);
    ui.setTimer(&owner, 3, 10ms, [&] { b += 5; });
    EXPECT_TRUE(ui.timerArmed(&owner, 3));
    EXPECT_TRUE(waitUntil([&] { return c == 1 && b == 5; }));
    EXPECT_EQ(a, 0);
    EXPECT_FALSE(ui.timerArmed(&owner, 3));

    // A timer that re-arms itself from its own task keeps running until killed.
    int ticks = 0;
    std::function<void()> tick = [&] {
        if (++ticks < 3)
            ui.setTimer(&owner, 4, 5ms, tick);
    };
    ui.setTimer(&owner, 4, 5ms, tick);
    EXPECT_TRUE(waitUntil([&] { return ticks == 3; }));
    EXPECT_FALSE(ui.timerArmed(&owner, 4));
}

}  // namespace
}  // namespace vizor::testing
