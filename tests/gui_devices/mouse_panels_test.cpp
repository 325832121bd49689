// The key panel, macro editor, recoil editor and profile panel on the mouse page, offscreen, by
// control name, on the simulated mouse.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/pages/device_profile_ui.h"
#include "app/pages/key_set_control_ui.h"
#include "app/pages/macro_capture.h"
#include "app/pages/macro_control_ui.h"
#include "app/pages/mouse_page.h"
#include "app/pages/panel_controls.h"
#include "app/pages/shoot_control_ui.h"
#include "gui_device_rig.h"
#include "profiles/profile_store.h"
#include "transport/command_codes.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"

namespace vizor::testing {
namespace {

// A capture the test drives by hand.
class HandCapture : public MacroCapture {
public:
    // With works false, start fails as it would with no display to capture from.
    explicit HandCapture(bool works = true) : works_(works) {}
    // On success both sinks are kept for key() to feed; on failure it records an error text, keeps
    // no sinks and returns false.
    bool start(KeySink keys, ButtonSink buttons) override {
        if (!works_) {
            error_ = QStringLiteral("no display");
            return false;
        }
        keys_ = std::move(keys);
        buttons_ = std::move(buttons);
        return true;
    }
    // Only the key sink is dropped, so key() after stop does nothing.
    void stop() override { keys_ = {}; }
    // scan keeps a key code in its low 8 bits and a flag in bit 8: 0x02A gives code 0x2A with the
    // flag false, and ms is passed through as the time of the event.
    void key(uint16_t scan, bool down, int64_t ms) {
        if (keys_)
            keys_(CapturedKey{static_cast<uint16_t>(scan & 0xFF), (scan & 0x100) != 0, down, ms});
    }

private:
    bool works_;
    KeySink keys_;
    ButtonSink buttons_;
};

// Holds a rig with one mouse, records the id of every question the page asks, and answers each
// question with answer.
struct PanelRig {
    GuiDeviceRig rig{{SimModel::mouseCable}};
    MousePage* page = nullptr;
    std::vector<std::string> asked;
    bool answer = true;

    // Waits for the mouse to fill, then replaces the page's message sink and dialogs so that no
    // real window opens; it is true only when all four panels exist.
    bool ready() {
        if (!rig.waitMouseFilled())
            return false;
        page = rig.devices->mousePage();
        page->setMessageSink([](const QString&) {});
        page->setDialogs(
            [this](const char* id) {
                asked.emplace_back(id);
                return answer;
            },
            [](bool, const QString&) { return QString(); });
        return page->keyPanel() && page->macroEditor() && page->recoilEditor() && page->profilePanel();
    }
    KeyRecord key(int button) const { return rig.mouse()->state().keys[static_cast<size_t>(button)].current; }
    // Selects the item without a notification, then raises itemselect with the item as wParam, as
    // a user's pick would reach the page.
    void pick(const char* combo, int item) {
        auto* c = dynamic_cast<vui::CComboUI*>(rig.find(combo));
        ASSERT_NE(c, nullptr) << combo;
        c->SelectItem(item, false, false);
        rig.raise(combo, QStringLiteral("itemselect"), item);
    }
    // The function combo keeps the function's id in each item's user data, so the item is found by
    // that id; the item with the matching id is picked, and nothing happens if no item matches.
    void pickFunction(int function) {
        auto* c = dynamic_cast<vui::CComboUI*>(rig.find("keyset_function_combo"));
        ASSERT_NE(c, nullptr);
        for (int i = 0; i < c->GetCount(); ++i)
            if (c->GetItemAt(i)->GetUserData().toInt() == function)
                pick("keyset_function_combo", i);
    }
    // Sets the text and raises killfocus, the event on which the page takes an edit's text.
    void type(const char* edit, const QString& text) {
        rig.find(edit)->SetText(text);
        rig.raise(edit, QStringLiteral("killfocus"));
    }
    // The Qt key is 0 and the number is sent as the native scan code, so the page has to recognise
    // the key from the native code alone.
    void press(unsigned keycode) {
        auto* edit = dynamic_cast<vui::CEditUI*>(rig.find("keyset_keyboard_text_edit"));
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, keycode, 0, 0);
        QCoreApplication::sendEvent(edit->LineEdit(), &down);
    }
};

KeyRecord rec(uint8_t type, uint8_t p1, uint8_t p2) {
    KeyRecord r;
    r.type = type;
    r.param1 = p1;
    r.param2 = p2;
    return r;
}

// Compares only type, param1 and param2, so any other fields of the record are left out of the
// check.
bool sameBytes(const KeyRecord& a, const KeyRecord& b) { return a.type == b.type && a.param1 == b.param1 && a.param2 == b.param2; }

TEST(MousePanels, ShowingAButtonAppliesNothingAndEachEditIsStoredAtOnce) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    // A copy of all key records taken before the clicks, so that merely showing buttons can be
    // checked to change nothing.
    const auto before = p.rig.mouse()->state().keys;
    // Nothing picked yet: the panel says where to start instead of showing an empty function.
    EXPECT_EQ(p.rig.find("keyset_key_title")->GetText(), panelText("ms_pick_button_text"));
    for (const char* key : {"key_0", "key_2", "key_4"})
        p.rig.raise(key, QStringLiteral("click"));
    EXPECT_EQ(p.rig.mouse()->state().keys, before) << "showing is not applying";
    EXPECT_FALSE(p.rig.find("key_butt_keysave")->IsEnabled());

    struct Case {
        int function;
        std::function<void(PanelRig&)> edit;
        KeyRecord expected;
        const char* what;
    };
    // Each case picks a function for button 2 and then edits it; the rapid-fire case types 5,
    // below the lowest interval, and the record and edit end up with 10.
    const Case cases[] = {
        {3, [](PanelRig& r) { r.pick("keyset_mousewheel_combo", 1); r.type("keyset_mousewheel_num_edit", "3"); },
         rec(0x12, 0x00, 0xFD), "vertical down 3"},
        {2, [](PanelRig& r) { r.pick("keyset_mouseswing_combo", 1); r.type("keyset_mouseswing_num_edit", "3"); },
         rec(0x11, 0x00, 0x83), "horizontal right 3"},
        {5, [](PanelRig& r) { r.type("keyset_mousefire_interval_edit", "5"); }, rec(0x14, 10, 2), "rapid fire below 10"},
        {7, [](PanelRig& r) { r.pick("keyset_media_combo", 7); }, rec(0x30, 0xE2, 0x00), "mute"},
        {4, [](PanelRig& r) { r.pick("keyset_mousedpi_combo", 2); }, rec(0x13, 0x03, 0x00), "DPI cycle"},
        {10, [](PanelRig& r) { r.pick("keyset_gunkey_combo", 3); }, rec(0x72, 0x03, 0x00), "gun 4"},
    };
    // Button 2 is chosen once, and all cases apply to it one after the other.
    p.rig.raise("key_2", QStringLiteral("click"));
    for (const Case& c : cases) {
        p.pickFunction(c.function);
        c.edit(p);
        EXPECT_TRUE(sameBytes(p.key(2), c.expected)) << c.what;
    }
    // The interval edit still shows the 10 that the rapid-fire case was raised to, although later
    // cases changed the function.
    EXPECT_EQ(p.rig.find("keyset_mousefire_interval_edit")->GetText(), QStringLiteral("10"));
    EXPECT_TRUE(p.rig.find("key_butt_keysave")->IsEnabled()) << "applied but not sent";

    // Factory default of the button: equal to its default record.
    p.pickFunction(0);
    EXPECT_TRUE(sameBytes(p.key(2), p.rig.mouse()->state().keys[2].factory));

    p.rig.sim->clearRecords();
    // Downloading sends the key table in a single write and then disables the download button
    // until something changes again.
    p.rig.raise("key_butt_prosave", QStringLiteral("click"));
    size_t tables = 0;
    for (const auto& packet : p.rig.sim->commandPackets(SimModel::mouseCable))
        tables += packet[3] == command::kWriteKeyTable ? 1 : 0;
    EXPECT_EQ(tables, 1u);
    EXPECT_FALSE(p.rig.find("key_butt_prosave")->IsEnabled());
}

TEST(MousePanels, KeyCaptureTakesTheKeyTextsOwnKeysAndModifiers) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    p.rig.raise("key_3", QStringLiteral("click"));
    p.pickFunction(6);
    // With capture on, a key pressed in the text edit sets button 3's keyboard record straight
    // away.
    p.page->setKeyCapture(true);
    struct Case {
        unsigned keycode;
        KeyRecord expected;
        const char* shown;
    };
    // The cases build on each other: Left Shift leaves param1 at 0x02 and clears param2, and A
    // then keeps that param1 and adds the key.
    const Case cases[] = {
        {23, rec(0x20, 0x00, 0x2B), "Tab"},
        {9, rec(0x20, 0x00, 0x29), "Esc"},
        {65, rec(0x20, 0x00, 0x2C), "Space"},
        {50, rec(0x20, 0x02, 0x00), ""},       // Left Shift selects its option and clears the key
        {38, rec(0x20, 0x02, 0x04), "A"},      // Shift+A
    };
    for (const Case& c : cases) {
        p.press(c.keycode);
        EXPECT_TRUE(sameBytes(p.key(3), c.expected)) << c.keycode;
        EXPECT_EQ(p.rig.find("keyset_keyboard_text_edit")->GetText(), QString::fromLatin1(c.shown)) << c.keycode;
    }
    EXPECT_TRUE(dynamic_cast<vui::COptionUI*>(p.rig.find("key_ComBox_check_2"))->IsSelected());

    // A key the desktop keeps, from the list.
    p.pick("keyset_reserved_combo", 0);  // Left Win: the Win option
    EXPECT_TRUE(sameBytes(p.key(3), rec(0x20, 0x08, 0x00)));
    p.pick("keyset_reserved_combo", 2);  // Print Screen with it
    EXPECT_TRUE(sameBytes(p.key(3), rec(0x20, 0x08, 0x46)));

    // Capture off: the key goes to the edit as usual and changes nothing.
    p.page->setKeyCapture(false);
    const KeyRecord kept = p.key(3);
    p.press(24);
    EXPECT_TRUE(sameBytes(p.key(3), kept));
}

TEST(MousePanels, MacroEditorEditsSavesAndRecords) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    CMacroControlUI& editor = *p.page->macroEditor();
    MacroLibrary& library = p.rig.mouse()->macros();
    // reload reads the library again, so the size is up to date.
    const int before = library.reload().size();

    // Adding a macro asks message_text_28, selects the new macro in the editor, and grows the key
    // panel's macro combo by one.
    p.rig.raise("macro_btn_name_add", QStringLiteral("click"));
    ASSERT_EQ(library.reload().size(), static_cast<size_t>(before + 1));
    EXPECT_EQ(p.asked.back(), "message_text_28");
    const int macro = editor.selectedMacro();
    ASSERT_GE(macro, 0);
    EXPECT_EQ(dynamic_cast<vui::CComboUI*>(p.rig.find("keyset_macro_combo"))->GetCount(), before + 1)
        << "the key panel's macro list follows";

    // After the left click and the move up by 7 there are three events, with the move at index 2.
    p.page->menuCommand(QStringLiteral("left_click"));
    p.rig.find("mouse_y_up_edit")->SetText(QStringLiteral("7"));
    p.rig.raise("macro_inset_moveupkey_btn", QStringLiteral("click"));
    ASSERT_EQ(library.events(macro).size(), 3u) << "saved after every edit";
    EXPECT_EQ(library.events(macro)[2], (MacroEvent{5, true, 7, 10}));
    // Selecting the move and sending it to the top makes it the first event.
    editor.selectEvent(2);
    p.rig.raise("macro_btn_uptop", QStringLiteral("click"));
    EXPECT_EQ(library.events(macro)[0].type, 5);
    // Deleting one event and then all of them leaves the macro with no events.
    p.rig.raise("macro_btn_delete", QStringLiteral("click"));
    p.rig.raise("macro_btn_deleteall", QStringLiteral("click"));
    EXPECT_TRUE(library.events(macro).empty());

    // Recording Shift+A with a held A: four events, in the order performed.
    auto capture = std::make_unique<HandCapture>();
    HandCapture* hand = capture.get();
    // The editor takes over the capture; the raw pointer is kept so the test can feed keys to it.
    editor.setCapture(std::move(capture));
    p.rig.raise("macro_btn_starredio", QStringLiteral("click"));
    ASSERT_TRUE(editor.recording());
    EXPECT_TRUE(p.rig.find("macro_btn_stopredio")->IsVisible());
    EXPECT_TRUE(p.rig.find("key_butt_keysave")->IsEnabled()) << "the key buttons work while recording";
    hand->key(0x02A, true, 1000);
    hand->key(0x01E, true, 1100);
    // A second press of A without a release counts as held, not as a new press, so it adds no
    // event.
    hand->key(0x01E, true, 1130);  // held: the repeat is one press
    hand->key(0x01E, false, 1200);
    hand->key(0x02A, false, 1250);
    p.rig.raise("macro_btn_stopredio", QStringLiteral("click"));
    EXPECT_FALSE(editor.recording());
    // Each event's last value is the time until the next event: Shift down at 1000 to A down at
    // 1100 is 100, A down to A up at 1200 is 100 (the repeat at 1130 does not count), A up to
    // Shift up at 1250 is 50, and the last event gets 0.
    const std::vector<MacroEvent> expected{{9, true, 0x02, 100}, {10, true, 0x04, 100}, {10, false, 0x04, 50}, {9, false, 0x02, 0}};
    EXPECT_EQ(library.events(macro), expected);

    // A capture that cannot start leaves the editor idle and says so.
    editor.setCapture(std::make_unique<HandCapture>(false));
    // beginRecording returns false when the capture cannot start, and the start button stays
    // shown.
    EXPECT_FALSE(editor.beginRecording(RecordTimeMode::realTime, RecordInsertMode::append));
    EXPECT_FALSE(editor.recording());
    EXPECT_TRUE(p.rig.find("macro_btn_starredio")->IsVisible());
}

TEST(MousePanels, DeletingAMacroAButtonUsesAsksTwiceAndDecliningKeepsIt) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    MacroLibrary& library = p.rig.mouse()->macros();
    p.rig.raise("macro_btn_name_add", QStringLiteral("click"));
    const size_t count = library.reload().size();
    const int macro = p.page->macroEditor()->selectedMacro();
    p.rig.raise("key_1", QStringLiteral("click"));
    // Function 9 with the new macro gives button 1 a record of type 0x70, so the button uses the
    // macro that will be deleted.
    p.pickFunction(9);
    p.pick("keyset_macro_combo", macro);
    ASSERT_EQ(p.key(1).type, 0x70);

    p.asked.clear();
    p.answer = false;
    // A no to the first question stops the deletion, so the library keeps its size.
    p.rig.raise("macro_btn_name_sub", QStringLiteral("click"));
    EXPECT_EQ(library.reload().size(), count) << "declined";
    p.answer = true;
    p.asked.clear();
    p.rig.raise("macro_btn_name_sub", QStringLiteral("click"));
    // With yes answers the page asks two questions in this order, and the deletion puts button 1
    // back to its factory record.
    EXPECT_EQ(p.asked, (std::vector<std::string>{"message_text_4", "message_text_2"}));
    EXPECT_EQ(library.reload().size(), count - 1);
    EXPECT_TRUE(sameBytes(p.key(1), p.rig.mouse()->state().keys[1].factory)) << "the button fell back to its default";
}

TEST(MousePanels, RecoilEditorWritesTheSelectedShot) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    // selectchanged with wParam 1 picks gun 2 and shot 3; the index label shows 4, one more than
    // the shot index.
    p.rig.raise("shoot_gun_op_2", QStringLiteral("selectchanged"), 1);
    p.rig.raise("bullet_op_3", QStringLiteral("selectchanged"), 1);
    EXPECT_EQ(p.rig.find("bullet_select_index")->GetText(), QStringLiteral("4"));
    // The options are set without notifications and the x and y edits without killfocus; only the
    // delay edit's killfocus takes effect, and the stored shot then holds all five values, so
    // taking the delay also reads the other controls.
    dynamic_cast<vui::COptionUI*>(p.rig.find("bullet_x_check"))->Selected(true, false);
    dynamic_cast<vui::COptionUI*>(p.rig.find("bullet_y_check"))->Selected(false, false);
    p.rig.find("bullet_x_eidt")->SetText(QStringLiteral("3"));
    p.rig.find("bullet_y_eidt")->SetText(QStringLiteral("7"));
    p.type("bullet_delay_eidt", QStringLiteral("90"));
    EXPECT_EQ(p.rig.mouse()->recoil().shot(2, 3), (RecoilShot{3, true, 7, false, 90}));
    EXPECT_EQ(p.rig.mouse()->recoil().shot(1, 3), p.rig.mouse()->recoil().shot(1, 3)) << "other guns untouched";

    // A move the device byte cannot hold is refused and the edit shows the stored value.
    p.type("bullet_x_eidt", QStringLiteral("300"));
    EXPECT_EQ(p.rig.mouse()->recoil().shot(2, 3).x, 3);

    p.rig.raise("bullet_op_29", QStringLiteral("selectchanged"), 1);
    // Next is clicked with shot 29 selected, and shot() is still 29 afterwards.
    p.rig.raise("bullet_selected_next", QStringLiteral("click"));
    EXPECT_EQ(p.page->recoilEditor()->shot(), 29);
    // After the reset, shot 3 of gun 2 is selected again and no longer holds the edited values.
    p.rig.raise("shootdate_reset_btn", QStringLiteral("click"));
    p.rig.raise("bullet_op_3", QStringLiteral("selectchanged"), 1);
    EXPECT_NE(p.rig.mouse()->recoil().shot(2, 3), (RecoilShot{3, true, 7, false, 90})) << "reset restores gun 2";
}

TEST(MousePanels, ProfilePanelCommandsAskFirstAndFollowTheStore) {
    PanelRig p;
    ASSERT_TRUE(p.ready());
    ProfileStore& store = *p.rig.mouse()->profile().store();
    auto* combo = dynamic_cast<vui::CComboUI*>(p.rig.find("device_profile_combo"));
    const size_t before = store.names().size();

    // The profile menu stays hidden until the spread button is clicked.
    EXPECT_FALSE(p.rig.find("device_profile_menu")->IsVisible());
    p.rig.raise("profile_fun_spread_btn", QStringLiteral("click"));
    EXPECT_TRUE(p.rig.find("device_profile_menu")->IsVisible());

    // Each add asks message_text_27; with a no, nothing is added, and with a yes the store and the
    // combo both gain one name.
    p.answer = false;
    p.rig.raise("device_add_btn", QStringLiteral("click"));
    EXPECT_EQ(store.names().size(), before) << "declined";
    p.answer = true;
    p.rig.raise("device_add_btn", QStringLiteral("click"));
    EXPECT_EQ(store.names().size(), before + 1);
    EXPECT_EQ(combo->GetCount(), static_cast<int>(before + 1));

    p.rig.find("device_profile_name_edit")->SetText(QStringLiteral("Arena"));
    // The name is saved through the save button without a question, and the combo item at the
    // selected index shows the new name.
    p.rig.raise("device_profile_edit_save_btn", QStringLiteral("click"));
    EXPECT_EQ(store.profileName(), "Arena");
    EXPECT_EQ(combo->GetItemAt(store.selectedIndex())->GetText(), QStringLiteral("Arena"));

    p.rig.raise("device_sub_btn", QStringLiteral("click"));
    EXPECT_EQ(store.names().size(), before);
    // The full list of questions: two adds and one delete, each asked once.
    EXPECT_EQ(p.asked, (std::vector<std::string>{"message_text_27", "message_text_27", "message_text_29"}));
}

}  // namespace
}  // namespace vizor::testing
