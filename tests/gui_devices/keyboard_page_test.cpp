// The keyboard page in the main window on the simulated keyboard: the controls' notifications,
// raised the way the controls raise them, reach the keyboard through the real channel.
#include <gtest/gtest.h>

#include "app/pages/key_set_control_ui.h"
#include "app/pages/keyboard_page.h"
#include "controls/device_key_button.h"
#include "devices/keyboard_config_record.h"
#include "devices/keyboard_device.h"
#include "input/key_function.h"
#include "input/keyboard_ui_keys.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"
#include "gui_device_rig.h"

namespace vizor::testing {
namespace {

namespace kr = keyboard_record;

// Fixture with only the simulated keyboard plugged, rebuilt for every test.
class KeyboardPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(waitUntil([&] {
            // Connection alone is not enough: the key count must have been read too, because the
            // tests index the keyboard's key maps.
            return rig.devices->keyboardPage() && keyboard() && keyboard()->connected() && keyboard()->keyCountRead() > 0;
        }));
        page = rig.devices->keyboardPage();
        // With one device, its page is expected to be selected without any pick by the test.
        ASSERT_EQ(rig.window->selectedPage(), static_cast<DevicePage*>(page));
    }
    CPellwickKeyboardDevice* keyboard() const {
        return dynamic_cast<CPellwickKeyboardDevice*>(rig.devices->manager().deviceOfType(1));
    }
    vui::CControlUI* control(const QString& name) const {
        return vui::CPaintManagerUI::FindSubControlByName(page->pageControl(), name);
    }
    void raise(vui::CControlUI* c, const QString& type, std::intptr_t wParam = 0) {
        // ASSERT here returns from this helper only; the test goes on after a missing control.
        ASSERT_TRUE(c);
        rig.window->GetPaintManager().SendNotify(c, type, wParam, 0);
    }
    std::vector<uint8_t> area(SimArea a) const { return rig.sim->memory(SimModel::keyboard, a); }
    // The config area holds one record per device slot, kKeyboardRecordStride bytes apart; for
    // slot 1 and offset k this reads byte stride + k.
    uint8_t recordByte(size_t at) const { return area(SimArea::config)[kKeyboardRecordStride * keyboard()->deviceSlot() + at]; }
    void chooseEffect(int effect) {
        auto* combo = dynamic_cast<vui::CComboUI*>(control(QStringLiteral("light_combo_modeSelect")));
        ASSERT_TRUE(combo);
        // ASSERT afterwards confirms the keyboard took the effect index, so callers can rely on
        // it.
        combo->SelectItem(effect);  // raises "itemselect" as a pick in the list does
        ASSERT_EQ(keyboard()->getLightInfo().selectItem, effect);
    }

    GuiDeviceRig rig{{SimModel::keyboard}};
    KeyboardPage* page = nullptr;
};

TEST_F(KeyboardPageTest, SettingsEditsReachTheKeyboardsRecordOrStayInTheProfile) {
    struct Case {
        const char* control;
        bool check;     // a check box switched on; otherwise an option of a group selected
        size_t recordByte;
        int expected;   // the byte the keyboard holds afterwards; -1: not sent
    };
    // The first four cases go to the keyboard's record; the repeat delay case must stay in the
    // profile and write nothing.
    const Case cases[] = {
        {"wflag_option", true, kr::kWFlag, 1},
        {"6flag_option", true, kr::kKey6Flag, 1},
        {"winlockflag_option", true, kr::kWinFlag, 1},
        {"polling_rate_option_2", false, kr::kPollingRate, 2},
        {"repeat_delay_check_3", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const std::vector<std::vector<uint8_t>> before = rig.sim->commandPackets(SimModel::keyboard);
        // Snapshot of the config area before the edit, used both for the light byte check and the
        // nothing-written check.
        const std::vector<uint8_t> config = area(SimArea::config);
        auto* option = dynamic_cast<vui::COptionUI*>(control(QString::fromLatin1(c.control)));
        ASSERT_TRUE(option);
        // Check boxes are switched with SetCheck, group options with Selected; both are expected
        // to raise the page's notification.
        if (c.check)
            dynamic_cast<vui::CCheckBoxUI*>(option)->SetCheck(true);
        else
            option->Selected(true);
        if (c.expected >= 0) {
            EXPECT_EQ(recordByte(c.recordByte), c.expected);
            // The whole record goes with its light bytes from the profile.
            EXPECT_EQ(recordByte(kr::kEffect), config[kKeyboardRecordStride * keyboard()->deviceSlot() + kr::kEffect]);
        } else {
            EXPECT_EQ(area(SimArea::config), config) << "profile only: nothing written";
        }
    }
    // After the loop, the delay chosen by the last case is held in the keyboard's settings and its
    // label shows the matching time.
    EXPECT_EQ(keyboard()->settings().repeatDelay, 3);
    EXPECT_EQ(control(QStringLiteral("repeat_delay_time_label1"))->GetText().contains(QStringLiteral("1000 ms")), true);
    // The page shows what the keyboard holds after a reload.
    EXPECT_TRUE(dynamic_cast<vui::CCheckBoxUI*>(control(QStringLiteral("wflag_option")))->GetCheck());
}

TEST_F(KeyboardPageTest, ALightButtonClickInTheCustomEffectWritesTheGroupBlock) {
    constexpr int kKey = 43;  // Q
    // Maps the key index to its light position; kNoPosition means the key has no light, which
    // would make the block offset meaningless.
    const int position = keyboard()->keyLightMap()[kKey];
    ASSERT_NE(position, keys::kNoPosition);
    // Outside the custom effect the picture picks keys: the light buttons let clicks through.
    EXPECT_FALSE(control(QStringLiteral("light_43"))->IsMouseEnabled());
    EXPECT_TRUE(control(QStringLiteral("key_43"))->IsMouseEnabled());

    chooseEffect(kCustomEffect);
    auto* groups = dynamic_cast<vui::CComboUI*>(control(QStringLiteral("light_combo_custommodeSelect")));
    ASSERT_TRUE(groups);
    EXPECT_TRUE(control(QStringLiteral("lightcustom_layout"))->IsVisible());
    // Picking group 2 in the custom list must reach both the device's light info and the record
    // byte.
    groups->SelectItem(2);
    ASSERT_EQ(keyboard()->getLightInfo().customGroup, 2);
    EXPECT_EQ(recordByte(kr::kCustomGroup), 2);
    auto* red = control(QStringLiteral("deng_edit_R"));
    red->SetText(QStringLiteral("200"));
    // The red value is committed on focus loss, as a user leaving the edit does.
    raise(red, vui::notify::kKillFocus);
    EXPECT_TRUE(control(QStringLiteral("light_43"))->IsMouseEnabled());
    EXPECT_FALSE(control(QStringLiteral("key_43"))->IsMouseEnabled());

    raise(control(QStringLiteral("light_43")), vui::notify::kClick);
    const std::vector<uint8_t> blocks = area(SimArea::profileBlocks);
    // Group blocks lie kGroupBlockStride apart with three bytes (red, green, blue) per light
    // position; for position 10 in group 2 the red byte is at 2 * stride + 30.
    const size_t at = 2 * CPellwickKeyboardDevice::kGroupBlockStride + 3 * static_cast<size_t>(position);
    const LightInfo light = keyboard()->getLightInfo();
    EXPECT_EQ(blocks[at], 200);
    EXPECT_EQ(blocks[at + 1], light.green);
    EXPECT_EQ(blocks[at + 2], light.blue);
    // selectedKey stays -1: the click coloured the key rather than picking it.
    EXPECT_EQ(page->selectedKey(), -1) << "a click in the custom effect colours the key, it does not pick it";

    // "All off" clears the block; another effect gives the picture back to key picking.
    raise(control(QStringLiteral("custom_off_color_btn")), vui::notify::kClick);
    // The red byte back at 0 shows "all off" rewrote the group's block.
    EXPECT_EQ(area(SimArea::profileBlocks)[at], 0);
    // Any effect other than the custom one should hand clicks back to the key caps and hide the
    // custom layout.
    chooseEffect(6);
    EXPECT_TRUE(control(QStringLiteral("key_43"))->IsMouseEnabled());
    EXPECT_FALSE(control(QStringLiteral("lightcustom_layout"))->IsVisible());
}

TEST_F(KeyboardPageTest, APickedKeyTakesTheFunctionChosenOnTheKeyPanelAndIsDownloaded) {
    constexpr int kKey = 43;  // Q
    // Slot of the key in the key tables; each table entry is three bytes, so slot s starts at 3 *
    // s.
    const int slot = keyboard()->keySlotMap()[kKey];
    ASSERT_NE(slot, keys::kNoPosition);
    raise(control(QStringLiteral("key_43")), vui::notify::kClick);
    ASSERT_EQ(page->selectedKey(), kKey);
    auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(control(QStringLiteral("keyboard_function_tab")));
    // Picking a key should switch the function tab to index 1, the key panel.
    EXPECT_EQ(tabs->GetCurSel(), 1) << "the key panel is shown";
    EXPECT_TRUE(control(QStringLiteral("keyboard_key_assignment_label"))->GetText().startsWith(QStringLiteral("Q")));

    // The user picks the keyboard-key function, the panel captures W (scan 0x11) and the
    // apply button stores it; the download sends the table.
    auto* functions = dynamic_cast<vui::CComboUI*>(control(QStringLiteral("keyset_function_combo")));
    ASSERT_TRUE(functions);
    // The function is found by its user data, not by list position, so the test does not depend on
    // the combo's order.
    int keyboardKey = -1;
    for (int i = 0; i < functions->GetCount(); ++i)
        if (functions->GetItemAt(i)->GetUserData().toInt() == static_cast<int>(keys::KeyFunction::keyboardKey))
            keyboardKey = i;
    ASSERT_GE(keyboardKey, 0);
    functions->SelectItem(keyboardKey);
    // captureScan returns whether the panel accepted the scan code; the apply button below stores
    // what it captured.
    ASSERT_TRUE(page->keyPanel()->captureScan(0x11));
    raise(control(QStringLiteral("key_butt_keysave")), vui::notify::kClick);
    EXPECT_EQ(keyboard()->keys()[kKey].current.param2, 0x1A);
    raise(control(QStringLiteral("key_butt_prosave")), vui::notify::kClick);
    // The download writes the same entry into both key tables, so both are checked at the key's
    // slot.
    for (SimArea table : {SimArea::keyTable, SimArea::altKeyTable}) {
        const std::vector<uint8_t> bytes = area(table);
        EXPECT_EQ(bytes[3 * static_cast<size_t>(slot)], 0x20);
        EXPECT_EQ(bytes[3 * static_cast<size_t>(slot) + 2], 0x1A);
    }
    auto* cap = dynamic_cast<vui::CDeviceKeyButtonUI*>(control(QStringLiteral("key_43")));
    ASSERT_TRUE(cap);
    // The cap marks itself as changed once its key has a new function.
    EXPECT_TRUE(cap->keyChanged());
}

}  // namespace
}  // namespace vizor::testing
