// The device base, the list entry's icons and the battery indicator: no device traffic.
#include <gtest/gtest.h>

#include "devices/device_list_entry.h"
#include "devices/device_power_display.h"
#include "devices/event_loop.h"
#include "devices/usb_device.h"

using namespace vizor;


TEST(DeviceBase, LedColoursOutsideTheRangeAreIgnored) {
    EventLoop loop;
    // The device gets a null first argument and a loop, and no test here sends traffic.
    CPellwickUSBDevice device(nullptr, loop);
    // setLedCount sizes the colour table. Indices outside [0, count) are ignored on set and read
    // as 0 on get.
    device.setLedCount(15);
    device.setLedColour(3, 0x11223344);
    device.setLedColour(-1, 1);
    device.setLedColour(15, 1);
    EXPECT_EQ(device.getLedColour(3), 0x11223344u);
    EXPECT_EQ(device.getLedColour(-1), 0u);
    EXPECT_EQ(device.getLedColour(15), 0u);
    device.setLedCount(15);
    EXPECT_EQ(device.ledCount(), 15);
    EXPECT_EQ(device.getLedColour(3), 0u) << "setting the count again clears the entries";
}

TEST(DeviceBase, FunctionTabDependsOnTheKind) {
    EventLoop loop;
    struct Case {
        DeviceKind kind;
        int page;
        FunctionPages expected;
    };
    // Each case gives a device kind, a page number and the function and key pages expected back.
    // Page 9 on a wired mouse maps to {0, 0}.
    const Case cases[] = {
        {DeviceKind::mouseWired, 4, {3, 0}},
        {DeviceKind::mousePad, 4, {0, 2}},
        {DeviceKind::mouseWired, 2, {0, 1}},
        {DeviceKind::mouseWired, 8, {1, 0}},
        {DeviceKind::mouseWired, 5, {2, 0}},
        {DeviceKind::mouseWired, 9, {0, 0}},
    };
    for (const Case& c : cases) {
        CPellwickUSBDevice device(nullptr, loop);
        // Only the kind is varied; the rest of the descriptor comes from slot table entry 4.
        DeviceDescriptor id = makeDescriptor(kSlotTable[4]);
        id.kind = c.kind;
        device.setIdentity(id);
        const FunctionPages pages = device.setFunctionTab(c.page);
        EXPECT_EQ(pages.functionPage, c.expected.functionPage) << c.page;
        EXPECT_EQ(pages.keyPage, c.expected.keyPage) << c.page;
        // The page number is stored as given, even when it maps to no page.
        EXPECT_EQ(device.getFunctionTab(), c.page);
    }
}

TEST(DeviceBase, BaseLinkCheckNeedsNoTraffic) {
    EventLoop loop;
    CPellwickUSBDevice device(nullptr, loop);
    EXPECT_TRUE(device.isLinkUp());
}

TEST(DeviceListEntry, IconsByKind) {
    EventLoop loop;
    CPellwickUSBDevice device(nullptr, loop);
    DeviceListEntry entry(loop, device);
    entry.setKind(DeviceKind::mouseWired, 0);
    EXPECT_EQ(entry.icons().normal, "common/device_ico/ms_device_normal.png");
    EXPECT_EQ(entry.icons().selected, "common/device_ico/ms_device_selected.png");
    EXPECT_EQ(entry.icons().nameTextId, "ms_device_name_text");
    // Synchro switches the normal and selected images to their synchro variants.
    entry.setSynchro(true);
    EXPECT_EQ(entry.normalImage(), "common/device_ico/ms_device_synchro_normal.png");
    EXPECT_EQ(entry.selectedImage(), "common/device_ico/ms_device_synchro_selected.png");
    entry.setKind(DeviceKind::mousePad, 1);
    EXPECT_EQ(entry.icons().nameTextId, "soft_mp_device_name_text");
    // Variants 1 and 5 of the pad both give the same name text id.
    entry.setKind(DeviceKind::mousePad, 5);
    EXPECT_EQ(entry.icons().nameTextId, "soft_mp_device_name_text") << "other variants change nothing";
    entry.setKind(DeviceKind::headset, 0);
    EXPECT_EQ(entry.icons().nameTextId, "hd_device_name_text");
}

TEST(DevicePowerDisplay, StatusBlockToIndicator) {
    DevicePowerDisplay display;
    display.setKind(DeviceKind::mouseWired, 0);
    const uint8_t charging[] = {85, 1, 0, 1, 0, 2};
    display.showStatusBlock(charging);
    EXPECT_EQ(display.view().valueText, "85%");
    // The expectations fit progress = 100 - level with a floor of 0: level 85 gives 15, and 130
    // gives 0.
    EXPECT_EQ(display.view().progress, 15);
    // Byte 1 is the charge state here: 1 shows powering.png, 2 shows power.png, and 7 leaves the
    // image as it was.
    EXPECT_EQ(display.view().statusImage, "file='power/powering.png'");
    EXPECT_TRUE(display.view().wirelessVisible);
    EXPECT_FALSE(display.view().phoneVisible) << "the phone is the pad's";

    const uint8_t odd[] = {130, 7};  // short block, unknown charge state, bogus level
    display.showStatusBlock(odd);
    EXPECT_EQ(display.view().statusImage, "file='power/powering.png'") << "unknown states leave the image";
    EXPECT_EQ(display.view().progress, 0) << "never negative";
    EXPECT_FALSE(display.view().wirelessVisible);

    display.setKind(DeviceKind::mousePad, 0);
    const uint8_t pad[] = {50, 2, 0, 0, 0, 2, 99};
    display.showStatusBlock(pad);
    EXPECT_EQ(display.view().statusImage, "file='power/power.png'");
    EXPECT_EQ(display.view().phoneTextId, "Phone_type_samsung");
    EXPECT_EQ(display.view().phoneImage, "file='power/Phone_type_samsung.png'");
    // A six-byte block on the pad gives the no-device phone text.
    const uint8_t noPhone[] = {50, 0, 0, 0, 0, 9};
    display.showStatusBlock(noPhone);
    EXPECT_EQ(display.view().phoneTextId, "Phone_type_no_device");
}

TEST(EventLoop, ManualClockFiresTimersInOrderAndReplacesRearmed) {
    // On the manual clock, timers fire only inside advance. A timer is keyed by owner and id, and
    // arming an armed key replaces it.
    EventLoop loop(EventLoop::Clock::manual);
    std::vector<int> fired;
    int owner = 0;
    loop.setTimer(&owner, 1, std::chrono::milliseconds(30), [&] { fired.push_back(1); });
    loop.setTimer(&owner, 2, std::chrono::milliseconds(10), [&] {
        fired.push_back(2);
        loop.setTimer(&owner, 2, std::chrono::milliseconds(10), [&] { fired.push_back(22); });
    });
    loop.setTimer(&owner, 3, std::chrono::milliseconds(5), [&] { fired.push_back(3); });
    loop.setTimer(&owner, 3, std::chrono::milliseconds(50), [&] { fired.push_back(33); });
    // Trace: timer 3 was re-armed for 50 ms, so it does not fire within 40. Timer 2 fires at 10
    // and re-arms for 20, which fires as 22. Timer 1 fires at 30.
    loop.advance(std::chrono::milliseconds(40));
    EXPECT_EQ(fired, (std::vector<int>{2, 22, 1}));
    EXPECT_TRUE(loop.timerArmed(&owner, 3));
    // killTimers drops every timer of this owner, including timer 3, so the next 100 ms fire
    // nothing.
    loop.killTimers(&owner);
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(fired.size(), 3u);
}
