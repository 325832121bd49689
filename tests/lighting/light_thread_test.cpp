// The light thread: frames while an effect runs, asleep while nothing can change, woken by an
// edit, stopped at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "lighting/light_thread.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;

// Polls pred every 2 ms until it holds or the deadline passes, returning false only on timeout;
// pred is checked before the first sleep.
template <typename Pred>
bool eventually(Pred pred, std::chrono::milliseconds within = 3s) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(LightThreadTest, StaticEffectSleepsUntilAnEdit) {
    LedFrame frame(15);
    LightThread thread(EngineKind::pad, frame);
    std::atomic<int> changes{0};
    thread.setFrameChanged([&] { ++changes; });
    thread.edit([](LightEngine& e) { e.setSettings(LightSettings{3, 4, 0, 0, 0, Rgb{1, 2, 3}}); });
    thread.start();
    ASSERT_TRUE(eventually([&] { return frame.get(0) == packLed({1, 2, 3}, 255); }));
    // Lets the thread settle so the wake-up count is read after the static frame's last pass.
    std::this_thread::sleep_for(50ms);
    const uint64_t settled = thread.wakeups();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(thread.wakeups(), settled) << "no wake-ups while nothing can change";
    // One frame change in total: the static frame is written once and not again until an edit.
    EXPECT_EQ(changes.load(), 1);

    thread.edit([](LightEngine& e) { e.setSettings(LightSettings{3, 1, 0, 0, 0, Rgb{1, 2, 3}}); });
    // Brightness 1 gives the colour alpha 80, checked here on LED 3.
    EXPECT_TRUE(eventually([&] { return frame.get(3) == packLed({1, 2, 3}, 80); }));
    const auto start = std::chrono::steady_clock::now();
    thread.stop();
    // Stop must not wait for a sleeping thread's next wake-up; it has to return within a second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(thread.running());
}

TEST(LightThreadTest, RunningEffectStopsWhenInactive) {
    LedFrame frame(15);
    LightThread thread(EngineKind::mouse, frame);
    thread.edit([](LightEngine& e) { e.setSettings(LightSettings{1, 4, 4, 1, 0, Rgb{}}); });  // spectrum
    thread.start();
    const uint64_t first = frame.version();
    ASSERT_TRUE(eventually([&] { return frame.version() > first + 3; })) << "the spectrum moves";
    thread.setActive(false);
    // The pause lets a step already under way finish before the version and wake-ups are sampled.
    std::this_thread::sleep_for(50ms);
    const uint64_t paused = frame.version();
    const uint64_t wakeups = thread.wakeups();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(frame.version(), paused);
    EXPECT_EQ(thread.wakeups(), wakeups);
    thread.setActive(true);
    // Reactivating must resume frames without any edit.
    EXPECT_TRUE(eventually([&] { return frame.version() > paused; }));
}

}  // namespace
}  // namespace vizor
