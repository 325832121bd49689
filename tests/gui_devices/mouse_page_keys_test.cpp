// The mouse page's profile combo and key download, through the main window's routing.
#include <gtest/gtest.h>

#include "app/pages/mouse_page.h"
#include "gui_device_rig.h"
#include "profiles/profile_store.h"
#include "transport/command_codes.h"
#include "ui/combo.h"

namespace vizor::testing {
namespace {

// Counts the recorded command packets of the simulated cable mouse whose byte 3 is the key-table
// write code, so a test can tell how many times the whole key table was sent.
size_t keyTableWrites(const Simulator& sim) {
    size_t n = 0;
    for (const auto& p : sim.commandPackets(SimModel::mouseCable))
        n += p[3] == command::kWriteKeyTable ? 1 : 0;
    return n;
}

// Lets the window's timers and events run for a while.
void pump(int ms) { waitUntil([] { return false; }, ms); }

}  // namespace

// Three picks are made 50 ms apart, which is well inside the page's waiting time, so the test
// expects no switch while picking, then exactly one switch to the last pick (item 2) and a single
// key-table write.
TEST(MousePageKeys, ThreeQuickProfilePicksSwitchOnceToTheLast) {
    GuiDeviceRig rig{{SimModel::mouseCable}};
    ASSERT_TRUE(rig.waitMouseFilled());
    ProfileStore* store = rig.mouse()->profile().store();
    ASSERT_NE(store, nullptr);
    // Two added profiles give the combo at least three items, so picks 0, 1 and 2 all exist;
    // refreshUi puts them into the combo.
    store->addProfile();
    store->addProfile();
    rig.mouse()->refreshUi();
    auto* combo = dynamic_cast<vui::CComboUI*>(rig.find("device_profile_combo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(combo->GetCount(), 3);
    // The records are cleared only after the page has filled and the profiles were added, so the
    // key-table count below starts from zero and counts only what the picks caused.
    rig.sim->clearRecords();
    MousePage* page = rig.devices->mousePage();
    // The count is compared with its value here rather than with zero, so switches made while the
    // page filled do not matter.
    const int before = page->profileSwitches();
    for (int pick : {1, 0, 2}) {
        combo->SelectItem(pick, false, false);
        rig.raise("device_profile_combo", QStringLiteral("itemselect"));
        pump(50);
    }
    EXPECT_EQ(page->profileSwitches(), before) << "nothing before 400 ms have passed";
    ASSERT_TRUE(waitUntil([&] { return page->profileSwitches() > before; }, 3000));
    // The extra half second gives any second, late switch time to happen, so the check for exactly
    // one switch means something.
    pump(500);
    EXPECT_EQ(page->profileSwitches(), before + 1) << "one switch";
    EXPECT_EQ(store->selectedIndex(), 2) << "to the last pick";
    EXPECT_EQ(keyTableWrites(*rig.sim), 1u) << "the key table went once";
}

// Clicking a key only shows it and names its assignment; sending happens only through the download
// button, which writes the key table once.
TEST(MousePageKeys, AKeyClickNamesItsAssignmentAndTheDownloadButtonSends) {
    GuiDeviceRig rig{{SimModel::mouseCable}};
    ASSERT_TRUE(rig.waitMouseFilled());
    rig.raise("key_2", QStringLiteral("click"));
    EXPECT_FALSE(rig.find("mouse_key_assignment_label")->GetText().isEmpty());
    // The simulated mouse is expected to report 11 key records.
    EXPECT_EQ(rig.mouse()->state().keys.size(), 11u);
    rig.sim->clearRecords();
    rig.raise("key_butt_prosave", QStringLiteral("click"));
    EXPECT_EQ(keyTableWrites(*rig.sim), 1u);
}

}  // namespace vizor::testing
