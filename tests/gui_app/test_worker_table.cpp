#include <gtest/gtest.h>

#include <atomic>

#include "app/worker_table.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;

TEST(WorkerTable, StopEndsCooperativeWorkersAndReportsOneThatOverstays) {
    auto release = std::make_shared<StopEvent>();
    std::atomic<int> cooperative{0};
    {
        WorkerTable table;
        EXPECT_FALSE(table.start(20, [](const StopEvent&) {}));
        EXPECT_FALSE(table.start(-1, [](const StopEvent&) {}));
        ASSERT_TRUE(table.start(WorkerTable::kDiscoverySlot, [&](const StopEvent& stop) {
            while (!stop.waitFor(10s)) {
            }
            ++cooperative;
        }));
        ASSERT_TRUE(table.start(WorkerTable::kSynchronisedLightSlot, [&](const StopEvent& stop) {
            stop.waitFor(10s);
            ++cooperative;
        }));
        EXPECT_FALSE(table.start(WorkerTable::kDiscoverySlot, [](const StopEvent&) {}));
        // This one ignores its stop event until the test lets it go.
        ASSERT_TRUE(table.start(3, [release](const StopEvent&) { release->waitFor(30s); }));
        EXPECT_TRUE(table.hasThread(3));
        EXPECT_FALSE(table.hasThread(4));

        const auto report = table.stopAll(200ms);
        EXPECT_EQ(report.ended, 2);
        EXPECT_EQ(report.timedOut, 1);
        EXPECT_EQ(cooperative.load(), 2);
        EXPECT_FALSE(table.hasThread(0));
        // A second stop finds nothing left to wait for.
        const auto again = table.stopAll(200ms);
        EXPECT_EQ(again.ended + again.timedOut, 0);
    }
    release->set();  // the abandoned worker ends now, owning what it uses
}

}  // namespace
}  // namespace vizor
