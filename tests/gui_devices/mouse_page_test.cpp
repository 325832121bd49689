// The mouse page driven by control name through the main window's routing, checked against the
// simulated mouse's memory.
#include <gtest/gtest.h>

#include <functional>

#include "app/pages/mouse_page.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/progress.h"
#include "controls/device_key_button.h"
#include "devices/mouse_edits.h"
#include "gui_device_rig.h"

namespace vizor::testing {
namespace {

// Each test gets a fresh rig with one simulated cable mouse, and one stage of that mouse is
// changed in memory before the page reads it.
class MousePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stage 4 of the mouse holds a value of its own: the page must show what the mouse has.
        rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, 14 + 9 * 4 + 2, {0x80, 0x0C});
        ASSERT_TRUE(rig.waitMouseFilled());
    }
    // Finds a control by name and casts it to T; a missing name or a wrong type records a failure
    // that names the control, and null is returned.
    template <typename T>
    T* control(const char* name) {
        auto* c = dynamic_cast<T*>(rig.find(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // The rig is a member, so it is built before SetUp runs and SetUp can already write to its
    // simulator.
    GuiDeviceRig rig{{SimModel::mouseCable}};
};

TEST_F(MousePageTest, PageShowsWhatTheMouseHolds) {
    EXPECT_EQ(rig.mouse()->state().stages[4].dpiX, 3200);
    EXPECT_EQ(control<vui::CEditUI>("DPI_edit_4")->GetText(), QStringLiteral("3200"));
    EXPECT_EQ(control<vui::CSliderUI>("DPI_slider_4")->GetValue(), 3200);
    const int active = rig.mouse()->state().activeStage;
    // The option's name is built from the active stage, so an active stage of 0 looks up
    // DPI_select_check_0.
    auto* select = control<vui::COptionUI>(QStringLiteral("DPI_select_check_%1").arg(active).toLatin1().constData());
    EXPECT_TRUE(select->IsSelected());
    // The active stage cannot be switched off.
    EXPECT_FALSE(rig.find(QStringLiteral("DPI_enable_check_%1").arg(active).toLatin1().constData())->IsEnabled());
    // Once the mouse has filled, the main window shows the mouse page.
    EXPECT_EQ(rig.window->selectedPage(), static_cast<DevicePage*>(rig.devices->mousePage()));
}

// Releasing the slider at 1201 rounds up to the next step of 50, so both the mouse and the edit
// get 1250.
TEST_F(MousePageTest, ReleasedSliderIsRoundedUpAndWritten) {
    control<vui::CSliderUI>("DPI_slider_2")->SetValue(1201);
    rig.raise("DPI_slider_2", vui::notify::kValueChanged);
    EXPECT_EQ(GuiDeviceRig::stageDpi(rig.record(), 2), 1250);
    EXPECT_EQ(control<vui::CEditUI>("DPI_edit_2")->GetText(), QStringLiteral("1250"));
}

// A typed value is clamped to 100 to 26000 and stored as it is, but the edit shows it rounded up
// to the next 50: 1201 is stored and 1250 shown, 50 becomes 100, 30000 becomes 26000, and an empty
// text counts as the lower bound.
TEST_F(MousePageTest, TypedDpiIsClampedNotRounded) {
    struct Case {
        const char* text;
        int stored;
        const char* shown;
    };
    const Case cases[] = {{"1201", 1201, "1250"}, {"50", 100, "100"}, {"30000", 26000, "26000"}, {"", 100, "100"}};
    // All cases share the stage 3 edit, so each one starts from what the one before stored; the
    // check after the loop expects 100, which the last case left.
    for (const Case& c : cases) {
        control<vui::CEditUI>("DPI_edit_3")->SetText(QString::fromLatin1(c.text));
        rig.raise("DPI_edit_3", vui::notify::kKillFocus);
        EXPECT_EQ(GuiDeviceRig::stageDpi(rig.record(), 3), c.stored) << c.text;
        EXPECT_EQ(control<vui::CEditUI>("DPI_edit_3")->GetText(), QString::fromLatin1(c.shown)) << c.text;
    }
    // Not a number: the mouse keeps its value and the edit shows it again.
    control<vui::CEditUI>("DPI_edit_3")->SetText(QStringLiteral("12a"));
    rig.raise("DPI_edit_3", vui::notify::kKillFocus);
    EXPECT_EQ(GuiDeviceRig::stageDpi(rig.record(), 3), 100);
    EXPECT_EQ(control<vui::CEditUI>("DPI_edit_3")->GetText(), QStringLiteral("100"));
}

// A write happens on leaving the edit or on Enter, and only when the text differs from what the
// edit last showed.
TEST_F(MousePageTest, DpiBoxWritesOnlyRealEditsOnLeaveOrEnter) {
    auto* edit = control<vui::CEditUI>("DPI_edit_1");
    edit->SetText(QStringLiteral("4321"));
    rig.raise("DPI_edit_1", vui::notify::kKillFocus);
    ASSERT_EQ(GuiDeviceRig::stageDpi(rig.record(), 1), 4321);
    ASSERT_EQ(edit->GetText(), QStringLiteral("4350"));

    // Clicking in and out again without typing: the rounded display value is not taken back.
    const size_t before = rig.commandCount();
    rig.raise("DPI_edit_1", vui::notify::kSetFocus);
    rig.raise("DPI_edit_1", vui::notify::kKillFocus);
    EXPECT_EQ(rig.commandCount(), before) << "no write without a change";
    EXPECT_EQ(GuiDeviceRig::stageDpi(rig.record(), 1), 4321);
    EXPECT_EQ(rig.mouse()->state().stages[1].dpiX, 4321);

    // Enter confirms as Tab does; leaving afterwards writes nothing more.
    edit->SetText(QStringLiteral("2222"));
    rig.raise("DPI_edit_1", vui::notify::kReturn);
    EXPECT_EQ(GuiDeviceRig::stageDpi(rig.record(), 1), 2222);
    EXPECT_EQ(edit->GetText(), QStringLiteral("2250"));
    // Enter has already written 2222, so the later kill-focus sees no change and sends no command.
    const size_t afterEnter = rig.commandCount();
    rig.raise("DPI_edit_1", vui::notify::kKillFocus);
    EXPECT_EQ(rig.commandCount(), afterEnter);
}

// vizorctl takes its ranges from the same table: the page's controls must offer exactly those.
TEST_F(MousePageTest, ControlsOfferExactlyTheEditTablesValues) {
    // The test checks each entry of the shared edit table against the control of that name, and
    // the kind of control decides what is checked.
    for (const MouseSettingEdit& e : mouseSettingEdits()) {
        const std::string name(e.control);
        SCOPED_TRACE(name);
        // Indexed entries have one control for each value, named as the entry's name plus the
        // number (for example "name0" to "name3" for 0 to 3), and there is none for max + 1.
        if (e.indexedControl) {
            for (int v = e.minValue; v <= e.maxValue; ++v)
                EXPECT_NE(rig.find((name + std::to_string(v)).c_str()), nullptr) << v;
            EXPECT_EQ(rig.find((name + std::to_string(e.maxValue + 1)).c_str()), nullptr);
        } else if (auto* combo = dynamic_cast<vui::CComboUI*>(rig.find(name.c_str()))) {
            EXPECT_EQ(e.minValue, 0);
            EXPECT_EQ(combo->GetCount(), e.maxValue + 1);
        } else if (auto* slider = dynamic_cast<vui::CProgressUI*>(rig.find(name.c_str()))) {
            EXPECT_EQ(slider->GetMinValue(), e.minValue);
            EXPECT_EQ(slider->GetMaxValue(), e.maxValue);
        } else {
            EXPECT_NE(dynamic_cast<vui::CCheckBoxUI*>(rig.find(name.c_str())), nullptr);
            EXPECT_EQ(e.maxValue, 1);
        }
    }
}

TEST_F(MousePageTest, SwitchedOffStageNeverBecomesActive) {
    // Setting the check is enough to switch the stage off in the mouse state; no notification is
    // raised.
    control<vui::CCheckBoxUI>("DPI_enable_check_4")->SetCheck(false);
    ASSERT_FALSE(rig.mouse()->state().stages[4].enabled);
    // selectStage refuses a stage that is switched off and returns false, leaving the active stage
    // and the page's option as they were.
    EXPECT_FALSE(rig.mouse()->selectStage(4));
    EXPECT_NE(rig.mouse()->state().activeStage, 4);
    EXPECT_FALSE(control<vui::COptionUI>("DPI_select_check_4")->IsSelected());
}

TEST_F(MousePageTest, SlidersShowTheirValuesBesideThem) {
    const MouseSettings& settings = rig.mouse()->state().settings;
    EXPECT_EQ(rig.find("pointer_speed_value")->GetText(), QString::number(settings.get(MouseSetting::pointerSpeed)));
    EXPECT_EQ(rig.find("scroll_speed_value")->GetText(), QString::number(settings.get(MouseSetting::wheelLines)));
    const int before = settings.get(MouseSetting::doubleClickTime);
    control<vui::CSliderUI>("double_click_slider")->SetValue(640);
    // kMoveValueChanged is the drag and only updates the value label; kValueChanged is the release
    // and stores the value in the settings.
    rig.raise("double_click_slider", vui::notify::kMoveValueChanged);
    EXPECT_EQ(rig.find("double_click_value")->GetText(), QStringLiteral("640")) << "follows the drag";
    EXPECT_EQ(settings.get(MouseSetting::doubleClickTime), before) << "taken only on release";
    rig.raise("double_click_slider", vui::notify::kValueChanged);
    EXPECT_EQ(settings.get(MouseSetting::doubleClickTime), 640);
    EXPECT_EQ(rig.find("double_click_value")->GetText(), QStringLiteral("640"));
}

TEST_F(MousePageTest, OptionsSwitchesAndCombosReachTheRecord) {
    struct Case {
        const char* what;
        std::function<void()> act;
        size_t byte;
        std::vector<uint8_t> expected;
    };
    // Each case acts through a control and then checks the record from offset byte for as many
    // bytes as expected holds; the sleep case checks two bytes.
    const std::vector<Case> cases = {
        {"polling 3", [&] { control<vui::COptionUI>("polling_rate_option_3")->Selected(true); }, 11, {3}},
        {"lift-off height 2", [&] { control<vui::CComboUI>("Silent_Altitude_Select")->SelectItem(2, false, true); }, 13, {2}},
        {"sleep 4", [&] { control<vui::CComboUI>("Dormancy_combo_timeSelect")->SelectItem(4, false, true); }, 88, {0x58, 0x02}},
        {"key delay 2", [&] { control<vui::CComboUI>("Key_Delay_combo_timeSelect")->SelectItem(2, false, true); }, 90, {3}},
        {"motion sync", [&] { control<vui::CCheckBoxUI>("motionSyn_option")->SetCheck(true); }, 92, {1}},
        {"linear correction", [&] { control<vui::CCheckBoxUI>("linearCalibration_option")->SetCheck(true); }, 93, {1}},
        {"ripple control", [&] { control<vui::CCheckBoxUI>("rippleControl_option")->SetCheck(true); }, 94, {1}},
    };
    // The cases run one after the other on the same mouse, and each checks only its own bytes, so
    // earlier cases do not disturb later ones.
    for (const Case& c : cases) {
        c.act();
        const MouseConfigRecord r = rig.record();
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(r[c.byte + i], c.expected[i]) << c.what;
    }
    // The page shows the state it caused, and a second option of the group clears the first.
    control<vui::COptionUI>("polling_rate_option_1")->Selected(true);
    EXPECT_EQ(rig.record()[11], 1);
    EXPECT_FALSE(control<vui::COptionUI>("polling_rate_option_3")->IsSelected());
}

// Pointer speed and page scrolling are kept in the page's settings without sending any command to
// the mouse.
TEST_F(MousePageTest, PointerSettingsAreStoredWithoutDeviceTraffic) {
    const size_t before = rig.commandCount();
    control<vui::CSliderUI>("pointer_speed_slider")->SetValue(15);
    rig.raise("pointer_speed_slider", vui::notify::kValueChanged);
    control<vui::CCheckBoxUI>("scrolls_page_check")->SetCheck(true);
    EXPECT_EQ(rig.commandCount(), before);
    EXPECT_EQ(rig.mouse()->state().settings.get(MouseSetting::pointerSpeed), 15);
    EXPECT_EQ(rig.mouse()->state().settings.get(MouseSetting::scrollPage), 1);
}

TEST_F(MousePageTest, ChosenStageColourGoesToTheMouse) {
    int asked = 0;
    // The colour picker is replaced by a lambda so that no dialog opens; it counts its calls and
    // always returns the same colour.
    rig.devices->mousePage()->setColourPicker([&](const QColor&) -> std::optional<QColor> {
        ++asked;
        return QColor(0x12, 0x34, 0x56);
    });
    rig.raise("DPI_color_option_1", vui::notify::kClick);
    const MouseConfigRecord r = rig.record();
    EXPECT_EQ(asked, 1);
    // Stage 1's colour is read from bytes 14 + 9 + 6 to 14 + 9 + 8, that is bytes 29 to 31, which
    // must hold the chosen red, green and blue.
    EXPECT_EQ((std::vector<uint8_t>{r[14 + 9 + 6], r[14 + 9 + 7], r[14 + 9 + 8]}), (std::vector<uint8_t>{0x12, 0x34, 0x56}));
    EXPECT_EQ(rig.find("DPI_color_option_1")->GetBkColor(), QColor(0x12, 0x34, 0x56));

    // Cancelled: nothing changes on the mouse.
    rig.devices->mousePage()->setColourPicker([](const QColor&) { return std::optional<QColor>{}; });
    const size_t before = rig.commandCount();
    rig.raise("DPI_color_option_1", vui::notify::kClick);
    EXPECT_EQ(rig.commandCount(), before);
}

TEST_F(MousePageTest, PageFollowsTheMousesOwnChanges) {
    // The mouse changed a stage by itself and asks to be read again (notification 0x401).
    rig.sim->writeMemory(SimModel::mouseCable, SimArea::config, 14 + 2, {0xA0, 0x0F});
    ASSERT_TRUE(rig.sim->notify(SimModel::mouseCable, 0x401));
    EXPECT_TRUE(waitUntil([&] { return control<vui::CEditUI>("DPI_edit_0")->GetText() == QStringLiteral("4000"); }));
}

TEST_F(MousePageTest, BandOverEveryLightWritesTheProfileAgain) {
    // Marks lights 0 to lights - 1 as selected, raises the end of the selection, and returns how
    // many commands that sent; a band over all but one light sends nothing, and a band over every
    // light sends at least one.
    const auto band = [&](int lights) {
        for (int i = 0; i < rig.mouse()->ledCount(); ++i)
            control<vui::CDeviceKeyButtonUI>(QStringLiteral("light_%1").arg(i).toLatin1().constData())
                ->setSelectionMark(i < lights);
        const size_t before = rig.commandCount();
        rig.raise("mouse_device_key_light", QStringLiteral("click_select_end"));
        return rig.commandCount() - before;
    };
    EXPECT_EQ(band(rig.mouse()->ledCount() - 1), 0u);
    EXPECT_GT(band(rig.mouse()->ledCount()), 0u);
}

// Selecting option 2 of the settings tabs moves the tab layout to page 2.
TEST_F(MousePageTest, SettingsTabsSwitchPages) {
    auto* tabs = control<vui::CTabLayoutUI>("mouse_device_seting_tab");
    control<vui::COptionUI>("mouse_device_seting_option_2")->Selected(true);
    EXPECT_EQ(tabs->GetCurSel(), 2);
}

}  // namespace
}  // namespace vizor::testing
