// The sound capture runs only while something shows it: an audio page's strip in view or a
// device in its audio effect. Offscreen, on the simulator, without a sound server (main.cpp).
#include <gtest/gtest.h>

#include <chrono>

#include "app/audio_capture_switch.h"
#include "app/pages/mouse_page.h"
#include "controls/audio_record.h"
#include "devices/keyboard_device.h"
#include "gui_device_rig.h"
#include "ui/button.h"
#include "ui/combo.h"

namespace vizor::testing {
namespace {

// These are positions of the mouse page's lighting tab and of effects in its mode combo, plus the
// keyboard effect numbers given to editLight.
constexpr int kMouseLightingTab = 3;
constexpr int kMouseMusicEffect = 11;
constexpr int kMouseStaticEffect = 3;
constexpr int kKeyboardAudioEffect = 29;
constexpr int kKeyboardStaticEffect = 6;

// Returns the first keyboard among the manager's entries, or null until one has been discovered;
// callers wait for it to be non-null.
CPellwickKeyboardDevice* keyboardOf(GuiDeviceRig& rig) {
    DeviceManager& m = rig.devices->manager();
    for (size_t i = 0; i < m.entryCount(); ++i)
        if (auto* kb = dynamic_cast<CPellwickKeyboardDevice*>(&m.entry(i).device()))
            return kb;
    return nullptr;
}

// Selecting the option switches the page's tabs. The ASSERT only leaves this helper, so the
// calling test goes on.
void showMouseTab(GuiDeviceRig& rig, int tab) {
    auto* option = dynamic_cast<vui::COptionUI*>(
        rig.window->FindControl(QStringLiteral("mouse_device_seting_option_%1").arg(tab)));
    ASSERT_NE(option, nullptr);
    option->Selected(true);
}

// The item is selected and kItemSelect is then sent by hand, so the page reacts as it would to a
// user's pick.
void pickMouseEffect(GuiDeviceRig& rig, int effect) {
    auto* combo = dynamic_cast<vui::CComboUI*>(rig.devices->mousePage()->control(QStringLiteral("light_combo_modeSelect")));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(effect, false, false);
    rig.window->GetPaintManager().SendNotify(combo, vui::notify::kItemSelect, effect);
}

// Selects the entry whose device is the rig's mouse; other entries are left as they are.
void selectMouse(GuiDeviceRig& rig) {
    DeviceManager& m = rig.devices->manager();
    for (size_t i = 0; i < m.entryCount(); ++i)
        if (&m.entry(i).device() == rig.mouse())
            m.selectEntry(static_cast<int>(i));
}

// Polls until the capture state equals on, within waitUntil's bound.
bool capturingBecomes(GuiDeviceRig& rig, bool on) {
    return waitUntil([&] { return rig.devices->audioCapture().capturing() == on; });
}

TEST(AudioCapture, RunsWhileTheAudioPageIsInView) {
    GuiDeviceRig rig({SimModel::mouseCable});
    ASSERT_TRUE(rig.waitMouseFilled());
    ASSERT_TRUE(waitUntil([&] { return rig.window->isVisible(); }));
    AudioCaptureSwitch& audio = rig.devices->audioCapture();
    EXPECT_FALSE(audio.capturing()) << "an idle suite leaves the sound server alone";

    showMouseTab(rig, kMouseLightingTab);
    pickMouseEffect(rig, kMouseMusicEffect);
    auto* strip = dynamic_cast<vui::CAudioRecordUI*>(rig.find("audio_record_strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(capturingBecomes(rig, true)) << "the music effect's page shows what plays";

    // Every way the strip leaves the view ends the capture; coming back starts it again.
    struct Step {
        const char* name;
        std::function<void()> hide, show;
    };
    // Each step pairs a way of taking the strip out of view with its inverse; the loop checks that
    // the capture stops and then starts again for every one of them.
    const Step steps[] = {
        {"another effect", [&] { pickMouseEffect(rig, kMouseStaticEffect); },
         [&] { pickMouseEffect(rig, kMouseMusicEffect); }},
        {"another tab of the page", [&] { showMouseTab(rig, 0); }, [&] { showMouseTab(rig, kMouseLightingTab); }},
        {"the window in the tray", [&] { rig.window->hideToTray(); }, [&] { rig.window->showFromTray(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.hide();
        EXPECT_TRUE(capturingBecomes(rig, false));
        // Once the capture is off, the switch also reports that no strip is in view.
        EXPECT_FALSE(audio.stripInView());
        step.show();
        EXPECT_TRUE(capturingBecomes(rig, true));
    }
}

TEST(AudioCapture, RunsWhileAKeyboardShowsItsAudioEffectEvenWithTheWindowHidden) {
    // The simulator is kept by the test so the keyboard can be unplugged and plugged back later.
    auto sim = std::make_shared<Simulator>();
    GuiDeviceRig rig({SimModel::keyboard}, sim);
    ASSERT_TRUE(waitUntil([&] { return keyboardOf(rig) && keyboardOf(rig)->connected(); }));
    CPellwickKeyboardDevice& kb = *keyboardOf(rig);
    // With the window in the tray no strip can be in view, so from here only the keyboard's effect
    // can start the capture.
    rig.window->hideToTray();
    EXPECT_FALSE(rig.devices->audioCapture().capturing());

    kb.editLight(LightControl::effect, kKeyboardAudioEffect);
    EXPECT_TRUE(kb.showsAudioEffect());
    // The audio effect alone turns the capture on, though no window is shown.
    EXPECT_TRUE(capturingBecomes(rig, true)) << "the keys follow the music with no window shown";

    kb.editLight(LightControl::effect, kKeyboardStaticEffect);
    EXPECT_TRUE(capturingBecomes(rig, false));

    kb.editLight(LightControl::effect, kKeyboardAudioEffect);
    ASSERT_TRUE(capturingBecomes(rig, true));
    sim->unplug(SimModel::keyboard);
    EXPECT_TRUE(capturingBecomes(rig, false)) << "an unplugged keyboard needs no sound";
    sim->plug(SimModel::keyboard);
    // Plugging the keyboard back restarts the capture without editing its effect again, because it
    // is still set to the audio effect.
    EXPECT_TRUE(capturingBecomes(rig, true)) << "plugged again, still in its audio effect";
}

// Without a sound server the capture waits between attempts (1 s, doubling) instead of spinning,
// and stopping wakes it from the wait.
TEST(AudioCapture, WithoutASoundServerTheRetriesWaitAndStoppingEndsTheWait) {
    GuiDeviceRig rig({SimModel::keyboard});
    ASSERT_TRUE(waitUntil([&] { return keyboardOf(rig) && keyboardOf(rig)->connected(); }));
    CPellwickKeyboardDevice& kb = *keyboardOf(rig);
    AudioCaptureSwitch& audio = rig.devices->audioCapture();
    kb.editLight(LightControl::effect, kKeyboardAudioEffect);
    ASSERT_TRUE(capturingBecomes(rig, true));
    // The test waits for at least one failed open with its error recorded, so the pause between
    // attempts has begun.
    ASSERT_TRUE(waitUntil([&] { return audio.feed().openAttempts() >= 1 && !audio.feed().lastError().empty(); }));
    const auto since = std::chrono::steady_clock::now();
    const int before = audio.feed().openAttempts();
    // The predicate is never true, so this waits out the full 500 ms.
    waitUntil([] { return false; }, 500);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - since);
    // At most one attempt per second of waiting, however loaded the machine.
    EXPECT_LE(audio.feed().openAttempts() - before, 1 + seconds.count());
    // No sound server means no data, so no block was ever analysed.
    EXPECT_EQ(audio.blocksAnalysed(), 0u);

    kb.editLight(LightControl::effect, kKeyboardStaticEffect);
    // This is checked without waiting, so the stop must break the capture out of its pause at
    // once.
    EXPECT_FALSE(audio.capturing()) << "stopped at once, out of its pause";
}


// The audio page's controls edit the device's audio light record in its profile; nothing is
// written to the device.
TEST(AudioPage, ControlsEditTheProfilesAudioRecordOnly) {
    // The keyboard's page is there too, with a panel of its own.
    GuiDeviceRig rig({SimModel::mouseCable, SimModel::keyboard});
    // Both devices must be present, so the keyboard's refresh further down has a panel of its own
    // to touch.
    ASSERT_TRUE(rig.waitMouseFilled());
    ASSERT_TRUE(waitUntil([&] { return keyboardOf(rig) && keyboardOf(rig)->connected(); }));
    selectMouse(rig);
    showMouseTab(rig, kMouseLightingTab);
    pickMouseEffect(rig, kMouseMusicEffect);
    CPellwickMouseDevice& mouse = *rig.mouse();
    MousePage& page = *rig.devices->mousePage();
    const auto find = [&](const char* name) { return page.control(QString::fromLatin1(name)); };
    const auto raise = [&](const char* name, const QString& type, std::intptr_t wParam = 0) {
        rig.window->GetPaintManager().SendNotify(find(name), type, wParam);
    };
    // This count of device commands is compared at the end to show that the page's edits send
    // nothing to the device.
    const size_t commandsBefore = rig.commandCount();

    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool(const AudioLightInfo&)> holds;
    };
    // The cases run in order and build on one another. The component case needs the background
    // option chosen just before it, and it checks that the preset's green foreground from two
    // cases earlier is still there.
    const Case cases[] = {
        {"visualisation",
         [&] {
             dynamic_cast<vui::CComboUI*>(find("light_combo_audiomodeSelect"))->SelectItem(4, false, false);
             raise("light_combo_audiomodeSelect", vui::notify::kItemSelect, 4);
         },
         [](const AudioLightInfo& a) { return a.audioMode == 4; }},
        {"rainbow on",
         [&] {
             dynamic_cast<vui::CCheckBoxUI*>(find("deng_7audiocolor_check"))->SetCheck(true);
         },
         [](const AudioLightInfo& a) { return a.sevenColorFlags == 1; }},
        {"the foreground is edited",
         [&] { dynamic_cast<vui::COptionUI*>(find("audio_FgColor_check"))->Selected(true); },
         [](const AudioLightInfo& a) { return a.colorTypeFlags == 1; }},
        {"a preset colour goes to the foreground and ends the rainbow",
         [&] { raise("audiocolor_option_3", vui::notify::kClick); },
         [](const AudioLightInfo& a) {
             return a.fgColorR == 0 && a.fgColorG == 0xFF && a.fgColorB == 0 && a.sevenColorFlags == 0;
         }},
        {"the background is edited",
         [&] { dynamic_cast<vui::COptionUI*>(find("audio_BkColor_check"))->Selected(true); },
         [](const AudioLightInfo& a) { return a.colorTypeFlags == 0; }},
        {"a typed component goes to the background, held to 255",
         [&] {
             // 300 is typed into the field; on losing focus the value is held to 255.
             find("deng_audioedit_B")->SetText(QStringLiteral("300"));
             raise("deng_audioedit_B", vui::notify::kKillFocus);
         },
         [](const AudioLightInfo& a) { return a.bkColorB == 255 && a.fgColorG == 0xFF; }},
        {"background off",
         [&] { raise("Close_bkColor_btn", vui::notify::kClick); },
         [](const AudioLightInfo& a) { return a.bkColorR == 0 && a.bkColorG == 0 && a.bkColorB == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Each case is checked against the record the mouse holds right after its action.
        EXPECT_TRUE(c.holds(mouse.audioLightInfo()));
    }
    // After "background off" the blue field shows 0, the value now in the record.
    EXPECT_EQ(find("deng_audioedit_B")->GetText(), QStringLiteral("0")) << "the page shows the record";
    // The keyboard's panel showing its own record leaves the mouse page's choice alone.
    keyboardOf(rig)->refreshUi();
    // The background option chosen earlier is still selected after the keyboard refresh.
    EXPECT_TRUE(dynamic_cast<vui::COptionUI*>(find("audio_BkColor_check"))->IsSelected());
    EXPECT_TRUE(dynamic_cast<vui::COptionUI*>(find("deng_FXL_check"))->IsSelected() ||
                dynamic_cast<vui::COptionUI*>(find("deng_FXR_check"))->IsSelected());
    // The command count has not changed, so none of the page's edits reached the device.
    EXPECT_EQ(rig.commandCount(), commandsBefore) << "the audio record is the profile's only";

    // The rings use neither colour: the colour groups are greyed.
    dynamic_cast<vui::CComboUI*>(find("light_combo_audiomodeSelect"))->SelectItem(3, false, false);
    // Mode 3 is the mode whose rings use neither colour, so both colour groups are greyed.
    raise("light_combo_audiomodeSelect", vui::notify::kItemSelect, 3);
    EXPECT_FALSE(find("audiocolorpallet_layout")->isEnabled());
    EXPECT_FALSE(find("light_audiocolor_layout")->isEnabled());
    // Kept in the profile file: read again from disk.
    EXPECT_TRUE(mouse.profile().load(mouse.profileName()));
    EXPECT_EQ(mouse.audioLightInfo().audioMode, 3);
}

}  // namespace
}  // namespace vizor::testing
