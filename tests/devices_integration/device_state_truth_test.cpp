// What the suite shows and keeps of a device is what the device holds: a mouse that could not
// be read gets no record built from the profile, and after sleep or a replug it is read again
// before anything is written.

#include <gtest/gtest.h>

#include "device_rig.h"
#include "transport/command_codes.h"

using namespace vizor;
using namespace vizor::testing;
namespace rec = vizor::mouse_record;

namespace {

// Plugs the cable and lets the manager find it; the connect timer has not run yet.
void plugCable(DeviceRig& rig) {
    rig.start({SimModel::mouseCable});
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
}

void failEveryReply(DeviceRig& rig) {
    SimFault fault;
    fault.kind = SimFault::Kind::statusFF;
    fault.count = 1000;
    rig.sim->injectFault(SimModel::mouseCable, fault);
}

}  // namespace

TEST(DeviceStateTruth, AMouseNotReadAtConnectGetsNoRecordWrittenUntilARead) {
    DeviceRig rig;
    plugCable(rig);
    failEveryReply(rig);
    rig.advance(60ms);  // the connect timer: every read fails
    ASSERT_FALSE(rig.mouse()->configurationRead());
    rig.sim->clearFaults();
    const MouseConfigRecord before = rig.simRecord();

    EXPECT_TRUE(rig.mouse()->releaseDpiSlider(0, 2000)) << "the edit is taken into the profile";
    EXPECT_EQ(rig.mouse()->lastWriteResult(), 0) << "nothing was sent";
    EXPECT_EQ(rig.commandCount(SimModel::mouseCable, command::kWriteConfig), 0u);
    EXPECT_EQ(rig.simRecord(), before);

    // The next reload reads the mouse; from then on edits reach it.
    ASSERT_TRUE(rig.sim->notify(SimModel::mouseCable, 0x401));
    ASSERT_TRUE(rig.settle([&] { return rig.loop.timerArmed(rig.mouseEntry(), DeviceListEntry::kReloadTimer); }));
    rig.advance(CPellwickMouseDevice::kReloadDelay);
    ASSERT_TRUE(rig.mouse()->configurationRead());
    EXPECT_TRUE(rig.mouse()->releaseDpiSlider(0, 2000));
    EXPECT_EQ(rig.mouse()->lastWriteResult(), kOk);
    EXPECT_GT(rig.commandCount(SimModel::mouseCable, command::kWriteConfig), 0u);
}

TEST(DeviceStateTruth, AfterSleepTheMouseIsReadAgainAndNothingIsWritten) {
    DeviceRig rig;
    plugCable(rig);
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouse()->configurationRead());

    rig.manager->suspend();
    EXPECT_FALSE(rig.loop.timerArmed(rig.mouseEntry(), DeviceListEntry::kPowerTimer)) << "traffic stops";
    EXPECT_FALSE(rig.mouse()->configurationRead());
    // Meanwhile the mouse is changed (its own buttons, another computer).
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, rec::kActiveStage, {4});
    rig.sim->clearRecords();

    rig.manager->resume();
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouse()->configurationRead());
    EXPECT_EQ(rig.mouse()->state().activeStage, 4) << "the page shows what the mouse holds";
    EXPECT_EQ(rig.profile->saved().activeStage, 4) << "and so does the profile";
    EXPECT_EQ(rig.commandCount(SimModel::mouseCable, command::kWriteConfig), 0u) << "no write went out";
    EXPECT_GT(rig.commandCount(SimModel::mouseCable, command::kReadConfig), 0u);
}

TEST(DeviceStateTruth, AReplugReadsTheMouseAgainAndWritesNothing) {
    DeviceRig rig;
    plugCable(rig);
    rig.advance(60ms);
    rig.sim->unplug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return !rig.mouseShown(); }));
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, rec::kActiveStage, {3});
    rig.sim->clearRecords();

    rig.sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    EXPECT_FALSE(rig.mouse()->configurationRead()) << "not before it was read again";
    rig.advance(60ms);
    EXPECT_EQ(rig.mouse()->state().activeStage, 3);
    EXPECT_EQ(rig.profile->saved().activeStage, 3);
    EXPECT_EQ(rig.commandCount(SimModel::mouseCable, command::kWriteConfig), 0u);
}
