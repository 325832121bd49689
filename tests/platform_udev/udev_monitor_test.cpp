#include <gtest/gtest.h>

#include "platform/hidraw_backend.h"
#include "platform/udev_monitor.h"

using namespace vizor;

TEST(UdevMonitor, StopsPromptlyAndCanStartAgain) {
    UdevMonitor monitor;
    if (!monitor.start([] {}))
        GTEST_SKIP() << "no udev here";
    EXPECT_TRUE(monitor.running());
    monitor.stop();  // the thread sleeps in poll(2): stop must wake it
    EXPECT_FALSE(monitor.running());
    ASSERT_TRUE(monitor.start([] {}));
    // The destructor stops it as well.
}

TEST(UdevMonitor, ATestDeviceTreeIsPolled) {
    HidrawBackend backend("/nonexistent-sysfs", "/nonexistent-dev");
    EXPECT_FALSE(backend.watchHotplug([] {}));
}
