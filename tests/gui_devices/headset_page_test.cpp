// The headset page in the main window on the simulated headset and chip library: the controls'
// notifications, raised the way the controls raise them, reach the chip and the page shows what
// the chip took.
#include <gtest/gtest.h>

#include "app/pages/headset_page.h"
#include "devices/headset_device.h"
#include "headset/eq_presets.h"
#include "ui/button.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"
#include "gui_device_rig.h"

namespace vizor::testing {
namespace {

// Fixture with only the simulated headset plugged; each test builds its own rig, so the window,
// device manager and simulator start fresh every time.
class HeadsetPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Waits (the rig's 5 s bound, pumping the Qt loop) until the page exists and the headset
        // is connected; an ASSERT failing in SetUp skips the test body, so the tests may use page
        // and headset() without null checks.
        ASSERT_TRUE(waitUntil([&] { return rig.devices->headsetPage() && headset() && headset()->connected(); }));
        page = rig.devices->headsetPage();
        // The voice and magic panels must be built before the tests look for their controls by
        // name.
        ASSERT_TRUE(page->voicePanel());
        ASSERT_TRUE(page->magicPanel());
    }
    CPellwickDU6533Device* headset() const {
        // Yields null while no device of that type is registered or when the one there is not the
        // headset class, which is why SetUp checks it before calling connected().
        return dynamic_cast<CPellwickDU6533Device*>(rig.devices->manager().deviceOfType(3));
    }
    vui::CControlUI* control(const char* name) const {
        // Searches only this page's control tree, so a control of the same name on another page
        // cannot be returned.
        return vui::CPaintManagerUI::FindSubControlByName(page->pageControl(), QString::fromLatin1(name));
    }
    vui::COptionUI* option(const char* name) const { return dynamic_cast<vui::COptionUI*>(control(name)); }
    // A slider released at `value`, as the user leaves it.
    void release(const char* name, int value) {
        // An ASSERT in this void helper ends only the helper, not the calling test.
        auto* slider = dynamic_cast<vui::CSliderUI*>(control(name));
        ASSERT_TRUE(slider) << name;
        slider->SetValue(value);
        // The value is set on the slider first and also sent as wParam, so a handler reading
        // either one sees the same number.
        rig.window->GetPaintManager().SendNotify(slider, vui::notify::kValueChanged, value, 0);
    }

    // Declared before page, so the rig is built first; page stays null until SetUp fills it.
    GuiDeviceRig rig{{SimModel::headset}};
    HeadsetPage* page = nullptr;
};

TEST_F(HeadsetPageTest, PresetThenBandSwitchesToCustomAndWritesOnlyThatBand) {
    HeadsetAudio& audio = headset()->audio();
    ASSERT_TRUE(audio.libraryLoaded());
    // Clicking a preset unselects the one before it first: only the selected one acts.
    for (int preset : {3, 7, 3}) {
        SCOPED_TRACE(preset);
        ASSERT_TRUE(option(("6533_eq_option_" + std::to_string(preset)).c_str()));
        option(("6533_eq_option_" + std::to_string(preset)).c_str())->Selected(true);
        EXPECT_EQ(audio.settings().eqType, preset);
        EXPECT_EQ(audio.bands(), presetBands(preset));
        EXPECT_TRUE(option(("6533_eq_option_" + std::to_string(preset)).c_str())->IsSelected());
    }
    // Preset 3 is active from the last loop pass; moving band 1 to 19 should switch the type to 13
    // and change only band 1.
    release("6533_eq_hz_slider_1", 19);
    EXPECT_EQ(audio.settings().eqType, 13);
    EXPECT_EQ(audio.bands()[1], 19);
    EXPECT_EQ(audio.bands()[0], presetBands(3)[0]) << "the other bands keep the preset's values";
    EXPECT_TRUE(option("6533_eq_option_13")->IsSelected());
    EXPECT_EQ(control("6533_eq_hz_value_1")->GetText(), QStringLiteral("19"));
}

TEST_F(HeadsetPageTest, VoiceEffectsFollowTheSwitch) {
    HeadsetAudio& audio = headset()->audio();
    ASSERT_TRUE(option("magic_enable_option"));
    EXPECT_FALSE(option("magic_option_3")->IsEnabled()) << "effects are offered while the switch is on";
    option("magic_enable_option")->Selected(true);
    EXPECT_EQ(audio.settings().magicEnable, 1);
    EXPECT_TRUE(option("magic_option_3")->IsEnabled());
    option("magic_option_3")->Selected(true);
    EXPECT_EQ(audio.settings().magicType, 3);
    EXPECT_TRUE(option("magic_option_3")->IsSelected());
    EXPECT_FALSE(option("magic_option_1")->IsSelected());
}

TEST_F(HeadsetPageTest, MicrophoneLevelShowsWhatTheChipTook) {
    // The dB label is checked only for its suffix, since the value it shows is not pinned here.
    release("6533_MicIn_slider", 35);
    EXPECT_EQ(headset()->audio().settings().micInValue, 35);
    EXPECT_EQ(control("6533_MicIn_value")->GetText(), QStringLiteral("35"));
    EXPECT_TRUE(control("6533_MicIn_db")->GetText().endsWith(QStringLiteral(" dB")));
}

}  // namespace
}  // namespace vizor::testing
