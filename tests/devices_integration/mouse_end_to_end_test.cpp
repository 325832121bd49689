// The mouse from arrival to edits, through the simulator and the real channel code.

#include <gtest/gtest.h>

#include <atomic>

#include "device_rig.h"
#include "devices/mouse_edits.h"
#include "devices/device_power_display.h"
#include "devices/mouse_dpi_rules.h"
#include "transport/command_codes.h"

using namespace vizor;
using namespace vizor::testing;
namespace rec = vizor::mouse_record;

namespace {

// Follows the mouse from arrival through every kind of edit on the simulated cable mouse, checking
// its memory, the saved profile and what is shown. stageDpi reads a stage's DPI from a record:
// stages are 9 bytes apart from kStages, and each stage holds its DPI little-endian at offsets 2
// and 3. connectOnCable starts the cable mouse, waits until it is shown and runs the 60 ms connect
// timer, which must leave the working state connected. Each test makes its own rig, so edits and
// injected faults never carry over from one test to another.
uint16_t stageDpi(const MouseConfigRecord& r, int stage) {
    const size_t at = rec::kStages + rec::kStageSize * static_cast<size_t>(stage) + 2;
    return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}

// Plugs the cable, lets the manager find it and the connect timer read it.
void connectOnCable(DeviceRig& rig) {
    rig.start({SimModel::mouseCable});
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouse()->state().connected);
}

}  // namespace

TEST(MouseEndToEnd, CableArrivalShowsSelectsAndFillsFromTheMouse) {
    DeviceRig rig;
    connectOnCable(rig);
    EXPECT_TRUE(rig.mouseEntry()->selected());
    EXPECT_FALSE(rig.manager->noDeviceLinkVisible());
    EXPECT_EQ(rig.mouse()->state().link, MouseLink::wired);

    MouseWorkingState expected;
    // The expected state is decoded from the simulator's slot-0 record, so the test holds for
    // whatever that record holds.
    decodeMouseRecord(rig.simRecord(), 0, {}, expected);
    EXPECT_EQ(rig.mouse()->state().stages, expected.stages);
    EXPECT_EQ(rig.mouse()->state().activeStage, expected.activeStage);
    EXPECT_EQ(rig.mouse()->state().settings.get(MouseSetting::pollingRate),
              expected.settings.get(MouseSetting::pollingRate));
    EXPECT_EQ(rig.profile->saved().stages, expected.stages) << "the profile follows the mouse";
    EXPECT_NE(rig.mouse()->keySlotMap().at(0), 170) << "the key layout was read";
}

TEST(MouseEndToEnd, EveryEditReachesTheMouseMemory) {
    struct Case {
        const char* what;
        std::function<bool(CPellwickMouseDevice&)> edit;
        std::vector<std::pair<size_t, uint8_t>> bytes;  // position, value in the mouse's slot-0 record
    };
    // Each case runs in a fresh rig and names the slot-0 bytes it must change. Stage n starts at
    // kStages + 9n: DPI at +2 and +3, low byte first, the enabled flag at +0, and the colour at +6
    // to +8. Worked values: 0x04E2 = 1250, 0x04B1 = 1201, 0x6590 = 26000, 0x0258 = 600.
    const Case cases[] = {
        {"slider 1201 -> 1250", [](auto& m) { return m.releaseDpiSlider(2, 1201); },
         {{rec::kStages + 18 + 2, 0xE2}, {rec::kStages + 18 + 3, 0x04}}},
        {"typed 1201 stays 1201", [](auto& m) { return m.confirmDpiEditText(2, "1201"); },
         {{rec::kStages + 18 + 2, 0xB1}, {rec::kStages + 18 + 3, 0x04}}},
        {"typed 30000 -> 26000", [](auto& m) { return m.confirmDpiEdit(0, 30000); },
         {{rec::kStages + 2, 0x90}, {rec::kStages + 3, 0x65}}},
        {"stage 3 disabled", [](auto& m) { return m.setStageEnabled(3, false); }, {{rec::kStages + 27, 0}}},
        {"stage 4 selected", [](auto& m) { return m.selectStage(4); }, {{rec::kActiveStage, 4}}},
        {"stage 1 colour", [](auto& m) { return m.setStageColour(1, 10, 20, 30); },
         {{rec::kStages + 9 + 6, 10}, {rec::kStages + 9 + 7, 20}, {rec::kStages + 9 + 8, 30}}},
        {"polling rate 0", [](auto& m) { return m.editSetting(MouseSetting::pollingRate, 0); },
         {{rec::kPollingRate, 0}}},
        {"lift-off height 2", [](auto& m) { return m.editSetting(MouseSetting::liftOffHeight, 2); },
         {{rec::kLiftOffHeight, 2}}},
        {"motion sync", [](auto& m) { return m.editSetting(MouseSetting::motionSync, 1); }, {{rec::kMotionSync, 1}}},
        {"linear correction", [](auto& m) { return m.editSetting(MouseSetting::linearCalibration, 1); },
         {{rec::kLinearCalibration, 1}}},
        {"ripple control", [](auto& m) { return m.editSetting(MouseSetting::rippleControl, 1); },
         {{rec::kRippleControl, 1}}},
        {"sleep 4 -> 600 s", [](auto& m) { return m.editSetting(MouseSetting::dormancy, 4); },
         {{rec::kDormancy, 0x58}, {rec::kDormancy + 1, 0x02}}},
        {"key delay 2 -> code 3", [](auto& m) { return m.editSetting(MouseSetting::keyDelay, 2); },
         {{rec::kKeyDelay, 3}}},
    };
    for (const Case& c : cases) {
        DeviceRig rig;
        connectOnCable(rig);
        ASSERT_TRUE(c.edit(*rig.mouse())) << c.what;
        const MouseConfigRecord now = rig.simRecord(0);
        for (const auto& [at, value] : c.bytes)
            EXPECT_EQ(now[at], value) << c.what << " byte " << at;
        // Every edit must also be saved: the profile's stages and settings must match the working
        // state.
        EXPECT_EQ(rig.profile->saved().stages, rig.mouse()->state().stages) << c.what << ": profile saved";
        EXPECT_EQ(rig.profile->saved().settings, rig.mouse()->state().settings) << c.what << ": profile saved";
    }
}

TEST(MouseEndToEnd, TypedDpiIsShownRoundedAndRefusedTextChangesNothing) {
    DeviceRig rig;
    connectOnCable(rig);
    ASSERT_TRUE(rig.mouse()->confirmDpiEditText(2, "1201"));
    EXPECT_EQ(rig.mouse()->state().stages[2].dpiX, 1201);
    // The state keeps the typed 1201, and only displayedDpi rounds it to 1250 for showing.
    EXPECT_EQ(displayedDpi(rig.mouse()->state().stages[2].dpiX), 1250);
    const MouseConfigRecord before = rig.simRecord();
    // Text that is not a number and an out-of-range polling rate of 5 are both refused, and the
    // record stays byte for byte the same.
    EXPECT_FALSE(rig.mouse()->confirmDpiEditText(2, "12x"));
    EXPECT_FALSE(rig.mouse()->editSetting(MouseSetting::pollingRate, 5));
    EXPECT_EQ(rig.simRecord(), before);
}

TEST(MouseEndToEnd, PointerAndScrollSettingsSendNothing) {
    DeviceRig rig;
    connectOnCable(rig);
    for (MouseSetting s : {MouseSetting::pointerSpeed, MouseSetting::wheelLines, MouseSetting::scrollPage,
                           MouseSetting::pointerPrecision, MouseSetting::doubleClickTime}) {
        rig.sim->clearRecords();
        const int saves = rig.profile->saveCount();
        // The maximum is used as a value each of these settings accepts. Each must be saved once
        // and send no packet.
        const int value = findMouseSettingEdit(s)->maxValue;  // a value each of them takes
        ASSERT_TRUE(rig.mouse()->editSetting(s, value));
        EXPECT_TRUE(rig.sim->commandPackets(SimModel::mouseCable).empty());
        EXPECT_EQ(rig.profile->saveCount(), saves + 1);
        EXPECT_EQ(rig.profile->saved().settings.get(s), value);
    }
}

TEST(MouseEndToEnd, ReadsFollowTheActiveSlotWritesGoToSlotZero) {
    DeviceRig rig;
    // Config byte 0 makes slot 1 active, and slot 1's record starts 128 bytes in, so its polling
    // rate is set to 2.
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, 0, {1});
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, 128 + rec::kPollingRate, {2});
    connectOnCable(rig);
    EXPECT_EQ(rig.mouse()->state().deviceProfileSlot, 1);
    EXPECT_EQ(rig.mouse()->state().settings.get(MouseSetting::pollingRate), 2);
    ASSERT_TRUE(rig.mouse()->editSetting(MouseSetting::pollingRate, 4));
    // The edit goes to slot 0, which is also marked as the active slot there, while slot 1 keeps
    // its 2.
    EXPECT_EQ(rig.simRecord(0)[rec::kPollingRate], 4);
    EXPECT_EQ(rig.simRecord(0)[rec::kProfileSlot], 0);
    EXPECT_EQ(rig.simRecord(1)[rec::kPollingRate], 2);
}

TEST(MouseEndToEnd, BatteryChargingShowsOnTheIndicator) {
    DeviceRig rig;
    // 85 percent with the charging flag set, which the indicator shows with the powering image.
    rig.sim->setBattery(SimModel::mouseCable, 85, 1);
    connectOnCable(rig);
    // The battery is polled after the connect, so one more 60 ms has to pass before the view is
    // filled.
    rig.advance(60ms);  // the first battery poll
    const DevicePowerDisplay::View& view = rig.manager->powerDisplay(0).view();
    EXPECT_TRUE(view.layoutVisible);
    EXPECT_EQ(view.valueText, "85%");
    EXPECT_EQ(view.progress, 15);
    EXPECT_EQ(view.statusImage, "file='power/powering.png'");
    EXPECT_FALSE(view.wirelessVisible);
    EXPECT_EQ(rig.mouse()->state().power.batteryPercent, 85);
}

TEST(MouseEndToEnd, ReloadNotificationReReadsWithinTheDelay) {
    DeviceRig rig;
    connectOnCable(rig);
    // Active stage 5 is written behind the device's back. Until the reload runs, the state keeps
    // stage 1.
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, rec::kActiveStage, {5});
    ASSERT_TRUE(rig.sim->notify(SimModel::mouseCable, 0x401));
    ASSERT_TRUE(rig.settle([&] { return rig.loop.timerArmed(rig.mouseEntry(), DeviceListEntry::kReloadTimer); }));
    EXPECT_EQ(rig.mouse()->state().activeStage, 1);
    rig.advance(CPellwickMouseDevice::kReloadDelay);
    EXPECT_EQ(rig.mouse()->state().activeStage, 5);
}

TEST(MouseEndToEnd, DeviceEventRefreshesWithoutReading) {
    DeviceRig rig;
    connectOnCable(rig);
    std::atomic<int> refreshes{0};
    rig.mouse()->addChangeListener([&](DeviceChange c) {
        if (c == DeviceChange::state)
            ++refreshes;
    });
    rig.sim->clearRecords();
    // 0x1005 is a device event. It must notify the state listener without sending any command, so
    // the packet log stays empty.
    ASSERT_TRUE(rig.sim->notify(SimModel::mouseCable, 0x1005));
    ASSERT_TRUE(rig.settle([&] { return refreshes > 0; }));
    EXPECT_TRUE(rig.sim->commandPackets(SimModel::mouseCable).empty());
}

TEST(MouseEndToEnd, UnplugDuringWriteKeepsTheSuiteResponsiveAndTheProfile) {
    DeviceRig rig;
    connectOnCable(rig);
    SimFault fault;
    fault.kind = SimFault::Kind::unplugAfter;
    // One packet is answered, then the mouse unplugs. The DPI edit still returns true and is kept
    // in the profile.
    fault.packets = 1;  // BeginSequence answered, the record write meets an unplugged mouse
    rig.sim->injectFault(SimModel::mouseCable, fault);
    ASSERT_TRUE(rig.mouse()->releaseDpiSlider(0, 2000));
    EXPECT_EQ(rig.profile->saved().stages[0].dpiX, 2000) << "the edit is kept in the profile";
    ASSERT_TRUE(rig.settle([&] { return !rig.mouseShown(); })) << "the loss is seen";
    EXPECT_TRUE(rig.manager->noDeviceLinkVisible());
    EXPECT_FALSE(rig.mouse()->connected());

    rig.sim->clearFaults();
    // After replugging, the same edit must reach memory, and the manager must still hold a single
    // entry rather than a second one for the returning mouse.
    rig.sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.settle([&] { return rig.mouseShown(); }));
    rig.advance(60ms);
    ASSERT_TRUE(rig.mouse()->releaseDpiSlider(0, 2000));
    EXPECT_EQ(stageDpi(rig.simRecord(), 0), 2000);
    EXPECT_EQ(rig.manager->entryCount(), 1u);
}
