// The device list in the main window: entries, selection, battery indicator and the no-device
// notice as devices come and go on the simulator.
#include <gtest/gtest.h>

#include "app/device_option_ui.h"
#include "app/mp_device_power_ui.h"
#include "app/pages/headset_page.h"
#include "app/pages/mouse_page.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "gui_device_rig.h"

namespace vizor::testing {
namespace {

// Returns the index of the first entry whose device reports deviceType, or -1 when there is none.
int entryOfType(MainWindowDevices& devices, int deviceType) {
    DeviceManager& m = devices.manager();
    for (size_t i = 0; i < m.entryCount(); ++i)
        if (m.entry(i).device().deviceTypeIndex() == deviceType)
            return static_cast<int>(i);
    return -1;
}

TEST(DeviceListTest, BatteryIndicatorShowsTheMousesStatusBlock) {
    auto sim = std::make_shared<Simulator>();
    // The simulated mouse reports 85 percent with status flag 1.
    sim->setBattery(SimModel::mouseCable, 85, 1);
    GuiDeviceRig rig({SimModel::mouseCable}, sim);
    ASSERT_TRUE(rig.waitMouseFilled());
    CMpDevicePowerUI* power = rig.devices->powerControl(0);
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(waitUntil([&] { return power->valueLabel()->GetText() == QStringLiteral("85%"); }));
    // The progress bar holds 100 minus the percentage: 15 for 85%.
    EXPECT_EQ(power->progress()->GetValue(), 15);
    EXPECT_EQ(power->statusImage()->GetBkImage(), QStringLiteral("file='power/powering.png'"));
    EXPECT_FALSE(power->wirelessLogo()->IsVisible());  // read over the cable
    // The power switch is shown while a device with a battery is listed.
    EXPECT_TRUE(rig.find("device_power_switch")->IsVisible());
}

TEST(DeviceListTest, ReceiverMouseIsListedWhileItAnswers) {
    auto sim = std::make_shared<Simulator>();
    sim->setBattery(SimModel::mouseReceiver, 40, 0);
    GuiDeviceRig rig({SimModel::mouseReceiver}, sim);
    ASSERT_TRUE(rig.waitMouseFilled());
    CMpDevicePowerUI* power = rig.devices->powerControl(0);
    ASSERT_TRUE(waitUntil([&] { return power->valueLabel()->GetText() == QStringLiteral("40%"); }));
    EXPECT_TRUE(power->wirelessLogo()->IsVisible());

    // Switched off: the receiver stays, the mouse's row goes within the link watch's period.
    sim->setMousePowered(false);
    // The wait is raised to ten seconds because the row only goes when the link watch next runs.
    ASSERT_TRUE(waitUntil([&] { return rig.find("No_device_Link")->IsVisible(); }, 10000));
    // The receiver's entry stays in the manager; only its row is hidden.
    EXPECT_FALSE(rig.devices->entryControl(0)->IsVisible());
    sim->setMousePowered(true);
    EXPECT_TRUE(waitUntil([&] { return rig.devices->entryControl(0)->IsVisible(); }, 10000));
    EXPECT_FALSE(rig.find("No_device_Link")->IsVisible());
}

TEST(DeviceListTest, EntriesFollowArrivalSelectionAndRemoval) {
    GuiDeviceRig rig({SimModel::headset});
    MainWindowDevices& devices = *rig.devices;
    // The test waits until the headset is the only visible entry.
    ASSERT_TRUE(waitUntil([&] { return devices.manager().visibleCount() == 1; }));
    EXPECT_FALSE(rig.find("No_device_Link")->IsVisible());
    const int headset = entryOfType(devices, 3);
    ASSERT_GE(headset, 0);
    EXPECT_TRUE(devices.entryControl(static_cast<size_t>(headset))->IsVisible());

    rig.sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.waitMouseFilled());
    const int mouse = entryOfType(devices, 0);
    CDeviceOptionUI* mouseRow = devices.entryControl(static_cast<size_t>(mouse));
    EXPECT_TRUE(mouseRow->IsVisible());
    // The row's icon is the mouse's normal device image.
    EXPECT_EQ(mouseRow->selectOption()->GetNormalImage(),
              QStringLiteral("file='common/device_ico/ms_device_normal.png' dest='10,10,54,54'"));

    // Choosing the mouse's row selects it and shows its page.
    mouseRow->selectOption()->Selected(true);
    EXPECT_EQ(devices.manager().selectedEntry(), mouse);
    EXPECT_EQ(rig.window->selectedPage(), static_cast<DevicePage*>(devices.mousePage()));
    // The page tab's current index equals the mouse's entry index.
    EXPECT_EQ(dynamic_cast<vui::CTabLayoutUI*>(rig.find("device_switch"))->GetCurSel(), mouse);

    // With two devices the synchro boxes show; checking one gives its row the synchro icons.
    ASSERT_TRUE(mouseRow->synchroBox()->IsVisible());
    mouseRow->synchroBox()->SetCheck(true);
    EXPECT_TRUE(devices.manager().entry(static_cast<size_t>(mouse)).synchro());
    EXPECT_EQ(mouseRow->selectOption()->GetNormalImage(),
              QStringLiteral("file='common/device_ico/ms_device_synchro_normal.png' dest='10,10,54,54'"));
    mouseRow->synchroBox()->SetCheck(false);

    // Previous / next walk the visible rows.
    rig.raise(mouse < headset ? "device_select_next" : "device_select_prev", vui::notify::kClick);
    EXPECT_EQ(devices.manager().selectedEntry(), headset);
    EXPECT_TRUE(devices.entryControl(static_cast<size_t>(headset))->selectOption()->IsSelected());
    EXPECT_FALSE(mouseRow->selectOption()->IsSelected());
    // The mouse is selected again, so the next step removes the selected device.
    mouseRow->selectOption()->Selected(true);

    // Removing the selected mouse selects the other device; removing that shows the notice.
    rig.sim->unplug(SimModel::mouseCable);
    ASSERT_TRUE(waitUntil([&] { return !mouseRow->IsVisible(); }));
    // Removing the selected mouse moves the selection to the headset and shows the headset's page.
    EXPECT_EQ(devices.manager().selectedEntry(), headset);
    ASSERT_NE(devices.headsetPage(), nullptr);
    EXPECT_EQ(rig.window->selectedPage(), static_cast<DevicePage*>(devices.headsetPage()));
    EXPECT_FALSE(rig.find("No_device_Link")->IsVisible());

    rig.sim->unplug(SimModel::headset);
    ASSERT_TRUE(waitUntil([&] { return rig.find("No_device_Link")->IsVisible(); }));
    // With no device left, the pages and the power switch are hidden and only the notice shows.
    EXPECT_FALSE(rig.find("device_pages")->IsVisible());
    EXPECT_FALSE(rig.find("device_power_switch")->IsVisible());
    EXPECT_FALSE(devices.entryControl(static_cast<size_t>(headset))->IsVisible());
}

TEST(DeviceListTest, WindowsWorkersStopTheDiscovery) {
    GuiDeviceRig rig({SimModel::mouseCable});
    ASSERT_TRUE(rig.waitMouseFilled());
    ASSERT_TRUE(rig.window->workers().hasThread(WorkerTable::kDiscoverySlot));
    // stopAll is called with its default timeout, and every worker must end within it; the
    // discovery worker is at least one of them.
    const WorkerTable::StopReport report = rig.window->workers().stopAll();
    EXPECT_EQ(report.timedOut, 0);
    EXPECT_GE(report.ended, 1);
    // No discovery any more: a device plugged now is not seen.
    rig.sim->plug(SimModel::headset);
    // The test waits 300 ms so that a running discovery would have had time to see the headset.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(rig.devices->manager().entryCount(), 1u);
}

TEST(DeviceListTest, TheMousePageStaysWhenTheMouseComesBack) {
    GuiDeviceRig rig({SimModel::mouseCable});
    ASSERT_TRUE(rig.waitMouseFilled());
    // The page's control is kept so the test can check that replugging reuses the same object.
    vui::CControlUI* page = rig.devices->mousePage()->pageControl();
    rig.sim->unplug(SimModel::mouseCable);
    ASSERT_TRUE(waitUntil([&] { return rig.find("No_device_Link")->IsVisible(); }));
    rig.sim->plug(SimModel::mouseCable);
    ASSERT_TRUE(rig.waitMouseFilled());
    EXPECT_EQ(rig.devices->mousePage()->pageControl(), page);
    // The mouse comes back into its old entry and does not add a second one.
    EXPECT_EQ(rig.devices->manager().entryCount(), 1u);
    EXPECT_FALSE(rig.find("No_device_Link")->IsVisible());
}

}  // namespace
}  // namespace vizor::testing
