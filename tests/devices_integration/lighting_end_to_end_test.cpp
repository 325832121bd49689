// Lighting edits of the mouse and the mouse pad through the simulator and the real channel
// code: what reaches the devices, the pad's reload notice, same mode and the reactive preview.

#include <gtest/gtest.h>

#include "device_rig.h"
#include "devices/same_mode.h"
#include "devices/sync_light_thread.h"
#include "transport/command_codes.h"

using namespace vizor;
using namespace vizor::testing;
using namespace vizor::command;
namespace rec = vizor::mouse_record;

namespace {

// Drives the mouse and the mouse pad through the simulator and checks light edits, pad writes, pad
// reloads, same mode and the synchronised light thread. connect waits until every requested
// model's device object exists and reports connected, runs the connect timers and, when a mouse is
// present, requires it to be shown. padConfig and padWrites read the pad's config memory and its
// logged WriteConfig packets, whose record payload starts at byte 8. frameIs and framesEqual
// compare LED pictures: a device with no LEDs never matches. SynchronisedLightThread is started,
// given a light from applySameMode and stopped by each test that uses it.
void connect(DeviceRig& rig, const std::vector<SimModel>& models) {
    rig.start(models);
    ASSERT_TRUE(rig.settle([&] {
        for (SimModel m : models) {
            const bool isPad = m == SimModel::mousePad;
            CPellwickUSBDevice* d = isPad ? static_cast<CPellwickUSBDevice*>(rig.pad()) : rig.mouse();
            if (!d || !d->connected())
                return false;
        }
        return true;
    }));
    rig.advance(60ms);  // connect timers
    if (rig.mouse()) {
        ASSERT_TRUE(rig.mouseShown());
    }
}

std::vector<uint8_t> padConfig(DeviceRig& rig) { return rig.sim->memory(SimModel::mousePad, SimArea::config); }

// The WriteConfig packets sent to the pad.
std::vector<std::vector<uint8_t>> padWrites(DeviceRig& rig) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : rig.sim->commandPackets(SimModel::mousePad))
        if (p.size() > 8 && p[3] == kWriteConfig)
            out.push_back(p);
    return out;
}

}  // namespace

// The same edits run once on the cable mouse and once on the receiver mouse, each in a fresh rig.
TEST(LightingEndToEnd, MouseLightEditsReachTheMouseOnCableAndReceiver) {
    for (SimModel model : {SimModel::mouseCable, SimModel::mouseReceiver}) {
        SCOPED_TRACE(std::string(modelName(model)));
        DeviceRig rig;
        connect(rig, {model});
        CPellwickMouseDevice& mouse = *rig.mouse();
        EXPECT_EQ(mouse.editLight(LightControl::effect, 4), kOk);
        EXPECT_EQ(mouse.editLight(LightControl::speed, 3), kOk);
        // 0xFF123456 is alpha then RGB, so the record gets red 0x12 at kRed and blue 0x56 two
        // bytes later. Multi-colour is expected to be off.
        EXPECT_EQ(mouse.editLight(LightControl::palette, 0xFF123456), kOk);
        EXPECT_EQ(mouse.editLight(LightControl::brightness, 2), kOk);
        const MouseConfigRecord r = rig.simRecord();
        EXPECT_EQ(r[rec::kEffect], 4);
        // The record holds speed 1 for level 3, while the profile keeps the level itself.
        EXPECT_EQ(r[rec::kSpeed], 1);
        EXPECT_EQ(r[rec::kBrightness], 2);
        EXPECT_EQ(r[rec::kRed], 0x12);
        EXPECT_EQ(r[rec::kRed + 2], 0x56);
        EXPECT_EQ(r[rec::kMultiColor], 0);
        EXPECT_EQ(rig.profile->saved().light.effectIndex, 4);
        EXPECT_EQ(rig.profile->saved().light.speed, 3) << "the profile keeps the speed level";
    }
}

TEST(LightingEndToEnd, PadWriteIsOneRecordChunkAndTheSameTwice) {
    DeviceRig rig;
    connect(rig, {SimModel::mousePad});
    CPellwickMousePadDevice& pad = *rig.pad();
    rig.sim->clearRecords();
    // The packet log was just cleared, so exactly one WriteConfig here means the edit sent one
    // chunk.
    EXPECT_EQ(pad.editLight(LightControl::effect, 3), kOk);
    auto writes = padWrites(rig);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][4], kPadRecordSize) << "one chunk of 21 bytes";
    EXPECT_EQ(writes[0][5] | writes[0][6] << 8, 0) << "slot 0";
    // The payload starts at byte 8, so byte 9 is record byte 1, the effect, which matches config
    // byte 1 in the pad's memory.
    EXPECT_EQ(writes[0][8 + 1], 3);
    EXPECT_EQ(padConfig(rig)[1], 3);
    EXPECT_EQ(rig.padProfile->saved().selectItem, 3);

    rig.sim->clearRecords();
    EXPECT_EQ(pad.writeConfiguration(0, 0), kOk);
    EXPECT_EQ(pad.writeConfiguration(0, 0), kOk);
    writes = padWrites(rig);
    ASSERT_EQ(writes.size(), 2u);
    // Two writes with nothing changed must produce identical packets, so nothing in the working
    // record drifts between writes.
    EXPECT_EQ(writes[0], writes[1]);
    EXPECT_EQ(pad.lightRecord()[pad_record::kEffect], 3) << "the working record keeps the index";
}

TEST(LightingEndToEnd, PadWriteReportsOneButKeepsItsOwnResult) {
    DeviceRig rig;
    connect(rig, {SimModel::mousePad});
    // The pad answers some packets with an FF status. writeConfiguration still returns kOk, and
    // the failure is visible only through lastWriteResult.
    rig.sim->injectFault(SimModel::mousePad, SimFault{SimFault::Kind::statusFF, 0, 0x55, true, 0, 3});
    EXPECT_EQ(rig.pad()->writeConfiguration(0, 0), kOk);
    EXPECT_NE(rig.pad()->lastWriteResult(), kOk);
}

TEST(LightingEndToEnd, PadReadWhileUnpluggedChangesNothing) {
    DeviceRig rig;
    connect(rig, {SimModel::mousePad});
    CPellwickMousePadDevice& pad = *rig.pad();
    const PadLightRecord before = pad.lightRecord();
    const LightInfo info = pad.getLightInfo();
    rig.sim->unplug(SimModel::mousePad);
    // With the pad unplugged the reload fails, and the working record and the light info must be
    // left as they were.
    pad.reloadFromDevice();
    EXPECT_EQ(pad.lightRecord(), before);
    EXPECT_EQ(pad.getLightInfo(), info);
}

TEST(LightingEndToEnd, PadReloadNoticeReadsOnceAbout500msLater) {
    DeviceRig rig;
    connect(rig, {SimModel::mousePad});
    // Config bytes 1 to 3 are changed behind the device's back, so only a read can bring these
    // values in.
    rig.sim->writeMemory(SimModel::mousePad, SimArea::config, 1, {4, 1, 0});  // effect 4, brightness 1, speed 4
    rig.sim->clearRecords();
    // 0x401 is the reload notice. It arms the entry's reload timer and does not read at once.
    ASSERT_TRUE(rig.sim->notify(SimModel::mousePad, 0x401));
    ASSERT_TRUE(rig.settle([&] { return rig.loop.timerArmed(rig.pad()->listEntry(), DeviceListEntry::kReloadTimer); }));
    // No read at 490 ms but one by 510 ms places the delayed read at about 500 ms.
    rig.advance(490ms);
    EXPECT_EQ(rig.commandCount(SimModel::mousePad, kReadConfig), 0u);
    rig.advance(20ms);
    // One read: the slot byte, then the 34-byte record in two 24-byte chunks.
    EXPECT_EQ(rig.commandCount(SimModel::mousePad, kReadConfig), 3u);
    EXPECT_EQ(rig.pad()->getLightInfo().selectItem, 4);
    EXPECT_EQ(rig.pad()->getLightInfo().light, 1);
    EXPECT_EQ(rig.pad()->getLightInfo().speed, 4);
    rig.advance(1000ms);
    // One more second passes with no extra reads, so the notice reads only once.
    EXPECT_EQ(rig.commandCount(SimModel::mousePad, kReadConfig), 3u);
}

TEST(LightingEndToEnd, SameModeFromThePadSetsTheMouse) {
    DeviceRig rig;
    connect(rig, {SimModel::mouseCable, SimModel::mousePad});
    CPellwickMousePadDevice& pad = *rig.pad();
    pad.editLight(LightControl::effect, 3);
    pad.editLight(LightControl::palette, 0xFF20A040);
    pad.editLight(LightControl::brightness, 2);
    ASSERT_TRUE(pad.syncPossible());
    // Same mode is offered on the pad, and the mouse page must not offer it.
    ASSERT_TRUE(sameModeOffered(pad));
    EXPECT_FALSE(sameModeOffered(*rig.mouse())) << "the mouse page has no such button";
    const int mouseSaves = rig.profile->saveCount();
    const int padSaves = rig.padProfile->saveCount();

    // The pad's light is copied to every managed device. The result's effect is the shared effect,
    // and both devices' profiles must be saved again.
    const auto sync = applySameMode(pad, managedDevices(*rig.manager));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->effect, SharedEffect::staticColour);
    const MouseLight light = rig.mouse()->state().light;
    EXPECT_EQ(light.effectIndex, 3);
    EXPECT_EQ(light.brightness, 2);
    EXPECT_EQ(light.red, 0x20);
    EXPECT_EQ(light.green, 0xA0);
    EXPECT_EQ(rig.simRecord()[rec::kEffect], 3);
    // kRed + 1 is green, which is 0xA0 from the palette 0xFF20A040.
    EXPECT_EQ(rig.simRecord()[rec::kRed + 1], 0xA0);
    EXPECT_GT(rig.profile->saveCount(), mouseSaves);
    EXPECT_GT(rig.padProfile->saveCount(), padSaves);
    EXPECT_EQ(rig.profile->saved().light.effectIndex, 3);
    EXPECT_TRUE(rig.mouse()->lightSync());
    EXPECT_TRUE(pad.lightSync());

    // Effect 0 is wave: the edit clears the pad's follow flag, and applySameMode returns nothing
    // because wave has no shared effect.
    pad.editLight(LightControl::effect, 0);  // a manual edit ends following
    EXPECT_FALSE(pad.lightSync());
    EXPECT_FALSE(applySameMode(pad, managedDevices(*rig.manager))) << "wave has no shared effect";
}

TEST(LightingEndToEnd, MouseReactiveNoticeLightsThePreview) {
    DeviceRig rig;
    connect(rig, {SimModel::mouseCable});
    CPellwickMouseDevice& mouse = *rig.mouse();
    ASSERT_TRUE(mouse.lightThreadRunning());
    // Effect 6 is used here as the reactive effect, which stays dark until the mouse reports a
    // trigger.
    mouse.editLight(LightControl::brightness, 4);
    mouse.editLight(LightControl::effect, 6);
    auto lit = [&] {
        for (int i = 0; i < mouse.ledCount(); ++i)
            if (ledAlpha(mouse.getLedColour(i)) != 0)
                return true;
        return false;
    };
    // Dark until the mouse reports a trigger.
    rig.settle([&] { return false; });
    EXPECT_FALSE(lit());
    // 0x403 is the trigger notice, and it must light at least one LED.
    ASSERT_TRUE(rig.sim->notify(SimModel::mouseCable, 0x403));
    EXPECT_TRUE(rig.settle(lit));
}

namespace {

bool frameIs(const CPellwickUSBDevice& device, uint32_t value) {
    for (int i = 0; i < device.ledCount(); ++i)
        if (device.getLedColour(i) != value)
            return false;
    // The loop above already returned false on any mismatch. This line returns false for a device
    // with no LEDs.
    return device.ledCount() > 0;
}

bool framesEqual(const CPellwickUSBDevice& a, const CPellwickUSBDevice& b) {
    // Both pictures must be one uniform colour, and the same colour: a's first LED is the
    // reference for both.
    return a.ledCount() > 0 && frameIs(a, a.getLedColour(0)) && frameIs(b, a.getLedColour(0));
}

}  // namespace

TEST(SynchronisedLight, FollowersShowOneColourInStepAndAnEditEndsFollowing) {
    DeviceRig rig;
    connect(rig, {SimModel::mouseCable, SimModel::mousePad});
    CPellwickMousePadDevice& pad = *rig.pad();
    CPellwickMouseDevice& mouse = *rig.mouse();
    pad.editLight(LightControl::effect, 2);  // breathing
    pad.editLight(LightControl::brightness, 4);
    pad.editLight(LightControl::speed, 4);
    SynchronisedLightThread sync;
    sync.start();
    const auto devices = managedDevices(*rig.manager);
    // Pad effect 2, breathing, becomes the shared light that the thread then drives on both
    // devices.
    const auto light = applySameMode(pad, devices);
    ASSERT_TRUE(light);
    sync.follow(*light, devices);
    // The shared breath reaches both pictures; stopped between two steps, both show the very
    // same value (their own threads rest while they follow).
    ASSERT_TRUE(rig.settle([&] { return ledAlpha(pad.getLedColour(0)) > 100; }));
    sync.stop();
    // The check runs after stop, so no step can change one picture between the two reads.
    EXPECT_TRUE(framesEqual(pad, mouse)) << std::hex << pad.getLedColour(0) << " " << mouse.getLedColour(0);
    const uint32_t shared = pad.getLedColour(0);

    // A manual edit on the mouse: its own effect shows again, the pad still follows.
    mouse.editLight(LightControl::effect, 3);
    mouse.editLight(LightControl::palette, 0xFF0000FF);
    EXPECT_FALSE(mouse.lightSync());
    EXPECT_TRUE(pad.lightSync());
    EXPECT_TRUE(rig.settle([&] { return frameIs(mouse, packLed(Rgb{0, 0, 255}, brightnessAlpha(mouse.getLightInfo().light))); }));
    EXPECT_TRUE(frameIs(pad, shared)) << "the pad's own thread still rests";
}

TEST(SynchronisedLight, HiddenFollowersAreNotDrawnUntilShownAgain) {
    DeviceRig rig;
    connect(rig, {SimModel::mouseCable, SimModel::mousePad});
    CPellwickMousePadDevice& pad = *rig.pad();
    CPellwickMouseDevice& mouse = *rig.mouse();
    pad.editLight(LightControl::effect, 3);  // static
    pad.editLight(LightControl::brightness, 3);
    pad.editLight(LightControl::palette, 0xFF112233);
    // The mouse preview is hidden and cleared to 0, so any drawing on it would show as a change.
    mouse.setPreviewShown(false);
    mouse.clearLightBuffers();
    SynchronisedLightThread sync;
    sync.start();
    const auto devices = managedDevices(*rig.manager);
    const auto light = applySameMode(pad, devices);
    ASSERT_TRUE(light);
    sync.follow(*light, devices);
    const uint32_t value = packLed(Rgb{0x11, 0x22, 0x33}, 195);
    // The pad's own thread showed the same static value before: wait for the thread's pass.
    ASSERT_TRUE(rig.settle([&] { return sync.wakeups() > 0 && frameIs(pad, value); }));
    EXPECT_TRUE(frameIs(mouse, 0)) << "a hidden picture is left alone";
    // A static effect settles: the thread sleeps for good.
    const uint64_t settled = sync.wakeups();
    // 300 ms with no new wakeups shows the thread sleeps once a static frame is drawn.
    rig.loop.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sync.wakeups(), settled);

    mouse.setPreviewShown(true);
    // Showing the preview again must bring the hidden mouse up to the shared static value.
    EXPECT_TRUE(rig.settle([&] { return frameIs(mouse, value); }));
    sync.stop();
    EXPECT_FALSE(sync.running());
}
