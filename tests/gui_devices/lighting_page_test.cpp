// The mouse pad page and the lighting panel driven through the main window's routing, and the
// colour palette dialog, offscreen on the simulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <json/value.h>

#include "app/color_select_wnd.h"
#include "app/pages/mouse_page.h"
#include "app/pages/mousepad_page.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/paint_manager.h"
#include "controls/light_control.h"
#include "devices/mousepad_device.h"
#include "gui_device_rig.h"
#include "profiles/json_file_store.h"
#include "profiles/profile_store.h"
#include "transport/command_codes.h"

namespace vizor::testing {
namespace {

// Null until a device of that type is registered, or if the one registered is not the pad class.
CPellwickMousePadDevice* padOf(GuiDeviceRig& rig) {
    return dynamic_cast<CPellwickMousePadDevice*>(rig.devices->manager().deviceOfType(2));
}

bool waitPadFilled(GuiDeviceRig& rig) {
    // Besides connection, the selected page must be the mouse pad kind, since the tests then find
    // controls through the window's selected page.
    return waitUntil([&] {
        CPellwickMousePadDevice* pad = padOf(rig);
        return pad && pad->connected() && pad->listEntry()->visible() && rig.window->selectedPage() &&
               rig.window->selectedPage()->deviceKind() == DeviceKind::mousePad;
    });
}

// A window in the tray runs no light preview, whether the mouse was there when it went (or
// started) hidden or joined later; showing the window starts the preview again.
TEST(MouseLightPreview, RunsOnlyWhileTheWindowIsShown) {
    // Each case differs in whether the window starts hidden and whether the mouse joins only after
    // hiding.
    struct Case {
        const char* name;
        bool startHidden;
        bool plugAfterHiding;
    };
    const Case cases[] = {
        {"started in the tray, mouse present", true, false},
        {"started in the tray, mouse plugged later", true, true},
        {"hidden to the tray, mouse plugged later", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A simulator per case, so a later plug goes into this rig's own simulator.
        auto sim = std::make_shared<Simulator>();
        // An empty plugged list starts the rig with no device; the mouse comes later through
        // sim->plug.
        GuiDeviceRig rig(c.plugAfterHiding ? std::vector<SimModel>{} : std::vector<SimModel>{SimModel::mouseCable}, sim,
                         c.startHidden);
        // The predicate never holds, so this only pumps the event loop for the full 300 ms.
        waitUntil([] { return false; }, 300);  // the show timer (100 ms) keeps it in the tray or shows it
        // Windows that started shown are hidden here, so every case reaches the hidden state
        // before the mouse is checked.
        if (!c.startHidden)
            rig.window->hideToTray();
        if (c.plugAfterHiding)
            sim->plug(SimModel::mouseCable);
        ASSERT_TRUE(rig.waitMouseFilled());
        // Hidden, the mouse must not run its preview, whether it was present before hiding or
        // joined after.
        EXPECT_FALSE(rig.mouse()->previewShown());
        rig.window->showFromTray();
        EXPECT_TRUE(rig.mouse()->previewShown());
    }
}

// Every page carries the same lighting panel: its direction choice is the page's own.
TEST(DevicePages, OptionGroupsAreExclusiveWithinAPageOnly) {
    // Two devices give two pages, each carrying its own copy of the lighting panel.
    GuiDeviceRig rig({SimModel::mousePad, SimModel::headset});
    ASSERT_TRUE(waitUntil([&] { return rig.window->pages().size() == 2; }));
    std::vector<vui::COptionUI*> upwards;
    for (DevicePage* page : rig.window->pages()) {
        auto* option = dynamic_cast<vui::COptionUI*>(
            vui::CPaintManagerUI::FindSubControlByName(page->pageControl(), QStringLiteral("deng_FXL_check")));
        ASSERT_NE(option, nullptr);
        upwards.push_back(option);
    }
    // Both pages' upward options are selected; were the group shared across pages, the second
    // selection would clear the first.
    for (vui::COptionUI* option : upwards)
        option->Selected(true, false);
    EXPECT_TRUE(upwards[0]->IsSelected()) << "choosing on the second page left the first page's choice alone";
    EXPECT_TRUE(upwards[1]->IsSelected());
    auto* downwards = dynamic_cast<vui::COptionUI*>(vui::CPaintManagerUI::FindSubControlByName(
        rig.window->pages()[0]->pageControl(), QStringLiteral("deng_FXR_check")));
    ASSERT_NE(downwards, nullptr);
    // Selecting the downward option on the first page must clear only that page's upward option.
    downwards->Selected(true, false);
    EXPECT_FALSE(upwards[0]->IsSelected()) << "within a page the group is still exclusive";
    EXPECT_TRUE(upwards[1]->IsSelected());
}

TEST(MousePadPage, LightingPanelEditsReachThePad) {
    GuiDeviceRig rig({SimModel::mousePad});
    ASSERT_TRUE(waitPadFilled(rig));
    auto* combo = dynamic_cast<vui::CComboUI*>(rig.find("light_combo_modeSelect"));
    ASSERT_NE(combo, nullptr);
    // Nine items come from the pad's effect catalogue; item 5 is present but hidden, so later
    // indexes keep their places.
    EXPECT_EQ(combo->GetCount(), 9) << "the pad's catalogue fills the list";
    EXPECT_FALSE(combo->GetItemAt(5)->IsVisible()) << "a hidden effect keeps its place";

    // The item-select notification is raised explicitly afterwards with the index 3 as wParam, as
    // the list would send it.
    combo->SelectItem(3, false, false);
    rig.raise("light_combo_modeSelect", vui::notify::kItemSelect, 3);
    // Config byte 1 of the pad receives the effect index, 3 here.
    EXPECT_EQ(rig.sim->memory(SimModel::mousePad, SimArea::config)[1], 3);
    EXPECT_FALSE(rig.find("deng_speed_layout")->IsEnabled()) << "static has no speed";
    EXPECT_TRUE(rig.find("deng_light_layout")->IsEnabled());

    // 300 is above a colour channel's range; on focus loss it is clamped to 255, shown in the
    // edit, written to config byte 7 and kept in the pad's light info.
    rig.find("deng_edit_G")->SetText(QStringLiteral("300"));
    rig.raise("deng_edit_G", vui::notify::kKillFocus);
    EXPECT_EQ(rig.find("deng_edit_G")->GetText(), QStringLiteral("255"));
    EXPECT_EQ(rig.sim->memory(SimModel::mousePad, SimArea::config)[7], 255);
    EXPECT_EQ(padOf(rig)->getLightInfo().green, 255);
    // Same mode needs another device; with the pad alone the button stays hidden.
    EXPECT_FALSE(rig.find("deng_same_mode")->IsVisible()) << "alone, the pad offers no same mode";
}

TEST(MousePadPage, SameModeButtonShowsWithAnotherDeviceAndSetsTheMouse) {
    // Mouse and pad together, so the pad page offers the same mode button.
    GuiDeviceRig rig({SimModel::mouseCable, SimModel::mousePad});
    ASSERT_TRUE(rig.waitMouseFilled());
    ASSERT_TRUE(waitUntil([&] { return padOf(rig) && padOf(rig)->connected() && padOf(rig)->listEntry()->visible(); }));
    CPellwickMousePadDevice& pad = *padOf(rig);
    // Selects the last list entry, which the wait below requires to be the pad page.
    rig.devices->manager().selectEntry(static_cast<int>(rig.devices->manager().entryCount()) - 1);
    ASSERT_TRUE(waitUntil([&] { return rig.window->selectedPage() && rig.window->selectedPage()->deviceKind() == DeviceKind::mousePad; }));
    // The pad gets effect 3 and brightness 3 before the click, so the mouse's effect index shows
    // what was copied.
    pad.editLight(LightControl::effect, 3);
    pad.editLight(LightControl::brightness, 3);
    auto* page = dynamic_cast<MousePadPage*>(rig.window->selectedPage());
    ASSERT_NE(page, nullptr);
    vui::CControlUI* button = vui::CPaintManagerUI::FindSubControlByName(page->pageControl(), QStringLiteral("deng_same_mode"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsVisible());
    rig.window->GetPaintManager().SendNotify(button, vui::notify::kClick);
    EXPECT_EQ(rig.mouse()->state().light.effectIndex, 3);
    EXPECT_TRUE(rig.mouse()->lightSync());
    // Synchronised light must be running once the mouse follows the pad.
    EXPECT_TRUE(rig.devices->synchronisedLight().running()) << "worker 8 draws the followers";
    // One colour on both pictures (the pad's own zones no longer show).
    EXPECT_TRUE(waitUntil([&] {
        const uint32_t shared = pad.getLedColour(0);
        return rig.mouse()->getLedColour(0) == shared && pad.getLedColour(14) == shared && ledAlpha(shared) > 0;
    })) << std::hex << pad.getLedColour(0) << " " << pad.getLedColour(14) << " " << rig.mouse()->getLedColour(0)
        << " following " << pad.followsSyncLight() << rig.mouse()->followsSyncLight() << " woke "
        << rig.devices->synchronisedLight().wakeups();
}

TEST(MousePadPage, ProfileListShowsTheStoreAndAPickSwitchesThePad) {
    GuiDeviceRig rig({SimModel::mousePad});
    ASSERT_TRUE(waitPadFilled(rig));
    CPellwickMousePadDevice& pad = *padOf(rig);
    // Connected and shown: no refresh from the connect sequence comes between pick and switch.
    ASSERT_TRUE(waitUntil([&] { return pad.lightThreadRunning(); }));
    ProfileStore* store = pad.profile().store();
    ASSERT_NE(store, nullptr);
    // Adding a profile makes at least two names, so the pick below can differ from the current
    // one; refreshUi then refills the combo from the store.
    store->addProfile();
    pad.refreshUi();
    auto* combo = dynamic_cast<vui::CComboUI*>(rig.find("device_profile_combo"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(static_cast<size_t>(combo->GetCount()), store->names().size());
    EXPECT_EQ(combo->GetCurSel(), store->selectedIndex());
    // Chooses whichever of the first two indexes is not selected now.
    const int pick = store->selectedIndex() == 0 ? 1 : 0;
    // Cleared records mean only packets sent after the pick are counted below.
    rig.sim->clearRecords();
    combo->SelectItem(pick, false, false);
    rig.raise("device_profile_combo", vui::notify::kItemSelect);
    ASSERT_TRUE(waitUntil([&] { return store->selectedIndex() == pick; }, 3000));
    EXPECT_EQ(pad.profileName(), store->names()[static_cast<size_t>(pick)]);
    // Byte 3 of a pad packet carries the command code; a write-config command shows the picked
    // profile's light record was sent.
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& p : rig.sim->commandPackets(SimModel::mousePad))
            if (p.size() > 3 && p[3] == command::kWriteConfig)
                return true;
        return false;
    })) << "the picked profile's light record goes to the pad";
}

// Palette dialog fixture: the user file lives in a temporary directory removed with the fixture,
// while defaults come from the source data directory.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        userFile = (dir.path() + "/color_option_info.config").toStdString();
        defaultFile = std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/color_option_info.config";
    }
    std::unique_ptr<CColorSelectWnd> open(std::uint32_t colour) {
        auto wnd = std::make_unique<CColorSelectWnd>(userFile, defaultFile);
        wnd->Create(nullptr, QStringLiteral("PalletDialog"));
        wnd->setCurrentColour(colour);
        wnd->enableMulticolour(false);
        // load runs last, after the current colour is set and multicolour is off.
        wnd->load();
        return wnd;
    }
    void raise(CColorSelectWnd& wnd, const QString& name, const QString& type, std::intptr_t wParam = 0) {
        wnd.GetPaintManager().SendNotify(wnd.FindControl(name), type, wParam);
    }
    QTemporaryDir dir;
    std::string userFile, defaultFile;
};

TEST_F(PaletteTest, PresetChoiceRewritesTheFileAndKeepsOtherMembers) {
    // The user file is built from the defaults with preset 5 changed, collected swatch 2 filled
    // and selected, and an unrelated top-level member.
    Json::Value doc = JsonFileStore().readJsonFile(defaultFile);
    ASSERT_TRUE(doc.isObject());
    doc["coloroptioninfo"]["palletDialogcoloroption"][5]["color"] = "ff00ff00";
    doc["coloroptioninfo"]["palletDialogcollectcoloroption"][2]["color"] = "FF112233";
    doc["coloroptioninfo"]["palletDialogcollectcoloroption"][2]["UserData"] = "1";
    doc["coloroptioninfo"]["palletDialogcollectcoloroption_selectitem"] = 2;
    doc["somethingElse"] = 7;
    ASSERT_TRUE(JsonFileStore().writeJsonFile(userFile, doc));

    auto wnd = open(0xFF102030);
    // Although the file selects collected item 2, no collected swatch is selected after loading,
    // while its user data is kept.
    EXPECT_EQ(wnd->collectedIndex(), -1);
    for (int i = 0; i < kPaletteSwatches; ++i) {
        auto* swatch = dynamic_cast<vui::COptionUI*>(wnd->FindControl(QStringLiteral("collect_color_option_%1").arg(i)));
        ASSERT_NE(swatch, nullptr);
        EXPECT_FALSE(swatch->IsSelected()) << "no collected swatch is selected after loading";
    }
    EXPECT_EQ(wnd->FindControl(QStringLiteral("collect_color_option_2"))->GetUserData(), QStringLiteral("1"));

    // Choosing preset 5 must set the current colour from the file, rewrite the file with the
    // colour in upper case and the new selection, keep all 20 presets and leave unrelated members
    // alone.
    raise(*wnd, QStringLiteral("color_option_5"), vui::notify::kSelectChanged, 1);
    EXPECT_EQ(wnd->presetIndex(), 5);
    EXPECT_EQ(wnd->currentColour(), 0xFF00FF00u);
    const Json::Value saved = JsonFileStore().readJsonFile(userFile);
    const Json::Value& root = saved["coloroptioninfo"];
    EXPECT_EQ(root["palletDialogcoloroption"][5]["color"].asString(), "FF00FF00");
    EXPECT_EQ(root["palletDialogcoloroption_selectitem"].asInt(), 5);
    EXPECT_EQ(root["palletDialogcoloroption"].size(), 20u);
    EXPECT_EQ(saved["somethingElse"].asInt(), 7);
    const std::string text = JsonFileStore().readTextFile(userFile);
    // The file text must equal the store's styled form of its own parsed content.
    EXPECT_EQ(text, JsonFileStore::styledText(saved)) << "the shared styled form";
}

TEST_F(PaletteTest, EditsClampAndOkReturnsThePreview) {
    auto wnd = open(0xFF102030);
    // Green 300 clamps to 255 and an empty blue becomes 0, while red keeps 0x10 from the opening
    // colour, giving 0xFF10FF00.
    wnd->FindControl(QStringLiteral("color_edit_g"))->SetText(QStringLiteral("300"));
    wnd->FindControl(QStringLiteral("color_edit_b"))->SetText(QString());
    raise(*wnd, QStringLiteral("color_edit_g"), vui::notify::kKillFocus);
    EXPECT_EQ(wnd->FindControl(QStringLiteral("color_edit_g"))->GetText(), QStringLiteral("255"));
    EXPECT_EQ(wnd->FindControl(QStringLiteral("color_edit_b"))->GetText(), QStringLiteral("0"));
    EXPECT_EQ(wnd->currentColour(), 0xFF10FF00u);
    // An empty collected swatch takes the next colour change.
    raise(*wnd, QStringLiteral("collect_color_option_4"), vui::notify::kSelectChanged, 1);
    dynamic_cast<vui::COptionUI*>(wnd->FindControl(QStringLiteral("collect_color_option_4")))->Selected(true, false);
    wnd->FindControl(QStringLiteral("color_edit_r"))->SetText(QStringLiteral("1"));
    raise(*wnd, QStringLiteral("color_edit_r"), vui::notify::kKillFocus);
    // After red becomes 1, swatch 4 is marked as filled in the file and shows 0xFF01FF00.
    EXPECT_EQ(JsonFileStore().readJsonFile(userFile)["coloroptioninfo"]["palletDialogcollectcoloroption"][4]["UserData"].asString(), "1");
    EXPECT_EQ(vui::ColorToArgb(wnd->FindControl(QStringLiteral("collect_color_option_4"))->GetBkColor()), 0xFF01FF00u);
}

TEST(PaletteDialog, OkColourLandsInTheStage) {
    GuiDeviceRig rig({SimModel::mouseCable});
    ASSERT_TRUE(rig.waitMouseFilled());
    // The dialog the page opens: press its OK once it is up, after choosing preset 3.
    QTimer::singleShot(100, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CColorSelectWnd*>(w)) {
                dialog->GetPaintManager().SendNotify(dialog->FindControl(QStringLiteral("color_option_3")),
                                                     vui::notify::kSelectChanged, 1);
                dialog->GetPaintManager().SendNotify(dialog->FindControl(QStringLiteral("okbtn")), vui::notify::kClick);
            }
    });
    rig.raise("DPI_color_option_1", vui::notify::kClick);
    // Stage 1 belongs to DPI_color_option_1, the control that opened the dialog.
    const MouseDpiStage stage = rig.mouse()->state().stages[1];
    EXPECT_EQ(stage.red, 0xFF);  // the delivered preset 3, FFFFC000
    EXPECT_EQ(stage.green, 0xC0);
    EXPECT_EQ(stage.blue, 0x00);
}

}  // namespace
}  // namespace vizor::testing
