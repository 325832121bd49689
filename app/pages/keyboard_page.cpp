/*
 * The keyboard device page: it binds a built layout to one keyboard device object and turns the
 * layout's routed notifications into device edits. handleNotification sorts each notification by
 * its routed area and passes it to the setting edits, the custom-light handling, the lighting
 * binding, the key assignment panel, the macro editor or the profile panel. Any device state
 * change calls showState, which redraws the settings, the lighting, the custom group, the profile
 * panel, the selected key, the key marks and the picture mode. panelKey_ records which key the key
 * panel shows; setting it to -1 makes the next showSelectedKey show the key in the panel again.
 */
#include "app/pages/keyboard_page.h"


#include <array>

#include "app/pages/device_panel_control.h"
#include "app/pages/device_profile_ui.h"
#include "app/pages/key_set_control_ui.h"
#include "app/pages/macro_control_ui.h"
#include "app/pages/profile_combo.h"
#include "controls/device_key_button.h"
#include "devices/keyboard_device.h"
#include "devices/keyboard_edits.h"
#include "input/assignment_label.h"
#include "input/keyboard_ui_keys.h"
#include "input/macro_messages.h"
#include "profiles/profile_store.h"
#include "profiles/shared_reset.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"
#include "ui/resource_manager.h"

namespace vizor {
namespace {

constexpr const char* kFunctionTabs = "keyboard_function_tab";
// The tab options in the order of the tab pages.
constexpr std::array<std::string_view, 4> kTabOptions{"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"};
// The position of "key_Op_tab" in kTabOptions, which selectKey switches to.
constexpr int kKeysTab = 1;
// Key caps show their name when it is this short; longer names are in the tooltip only.
constexpr qsizetype kCapTextLength = 3;

// Builds indexed control names; for example, indexed("key_", 12) gives "key_12". It is used for
// key caps, light buttons and the options of indexed settings.
QString indexed(std::string_view prefix, int i) {
    return QString::fromLatin1(prefix.data(), static_cast<qsizetype>(prefix.size())) + QString::number(i);
}

// Compares only the three record fields; showKeyMarks uses it to find keys whose current record
// differs from the factory one.
bool sameRecord(const KeyRecord& a, const KeyRecord& b) {
    return a.type == b.type && a.param1 == b.param1 && a.param2 == b.param2;
}

}  // namespace

// A layout that cannot be built gives a null page, so a page always has a root.
std::unique_ptr<KeyboardPage> KeyboardPage::create(CPellwickKeyboardDevice& keyboard, vui::CPaintManagerUI& pm,
                                                   vui::IDialogBuilderCallback* builderFallback) {
    vui::CControlUI* root =
        buildDevicePage(QString::fromLatin1(kLayout), QString::fromLatin1(kPanelClass), pm, builderFallback);
    if (!root)
        return nullptr;
    return std::unique_ptr<KeyboardPage>(new KeyboardPage(keyboard, root));
}

KeyboardPage::KeyboardPage(CPellwickKeyboardDevice& keyboard, vui::CControlUI* root)
    : keyboard_(keyboard), root_(root), dialogs_(root), c_(root), lighting_(std::make_unique<LightPanelBinding>(keyboard, root)) {
    // The repeat-rate slider takes its range from the edit table, so it moves only within the
    // limits the table gives the setting.
    if (auto* slider = dynamic_cast<vui::CProgressUI*>(control(QStringLiteral("repeat_rate_slider"))))
        if (const KeyboardSettingEdit* edit = findKeyboardSettingEdit(KeyboardSetting::repeatRate)) {
            slider->SetMinValue(edit->minValue);
            slider->SetMaxValue(edit->maxValue);
        }
    // The panels are built before the caps are labelled and before the listener is added, so
    // showState finds keyPanel_ and profilePanel_ already in place.
    buildPanels();
    labelKeyCaps();
    // Only state changes redraw the page; other change kinds are ignored.
    listener_ = keyboard_.addChangeListener([this](DeviceChange change) {
        if (change == DeviceChange::state)
            showState();
    });
    showState();
}

// The listener captures this, so it is removed before the page goes away.
KeyboardPage::~KeyboardPage() { keyboard_.removeChangeListener(listener_); }

vui::CControlUI* KeyboardPage::control(const QString& name) { return c_.find(name); }

int KeyboardPage::applyProfile() { return keyboard_.applyProfile(); }
void KeyboardPage::refreshUi() { keyboard_.refreshUi(); }
void KeyboardPage::applyLightSettings() { keyboard_.applyLightSettings(); }
void KeyboardPage::setApplicationActive(bool active) { keyboard_.setApplicationActive(active); }
void KeyboardPage::setLightControl(bool enabled) { keyboard_.setLightControl(enabled); }
void KeyboardPage::setHiddenMark(bool hidden) { keyboard_.setPreviewShown(!hidden); }

// Only the slot and the first byte are passed on; the first byte is cut to 8 bits, so 300 becomes
// 44, and the last three arguments are ignored.
int KeyboardPage::writeConfiguration(int slot, int firstByte, int, int, int) {
    return keyboard_.writeConfiguration(slot, static_cast<uint8_t>(firstByte));
}

void KeyboardPage::handleNotification(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    switch (routed.area) {
    case RouteArea::keyboard:
    case RouteArea::mouse:  // the report-rate options are routed by their mouse name
        onSettingEdit(notify);
        break;
    case RouteArea::audioLight:
        lighting_->handle(notify);
        break;
    case RouteArea::lighting:
        // The custom group combo and the all-keys colour buttons are handled here; any other
        // lighting notification goes to the binding. Either one can change the effect, so the
        // picture mode is checked afterwards.
        if (!onCustomLight(notify))
            lighting_->handle(notify);
        showPictureMode();
        break;
    case RouteArea::lightButton:
        // Only a light button of this page's picture colours a key.
        if (notify.sType == vui::notify::kClick && routed.index >= 0 && notify.pSender &&
            root_ && root_->isAncestorOf(notify.pSender))
            keyboard_.clickLightButton(routed.index);
        break;
    // A click counts as picking a key only when the sender is "key_N" for the routed index N;
    // every other notification of this area goes to the key panel.
    case RouteArea::keyAssignment:
        if (routed.index >= 0 && notify.sType == vui::notify::kClick && senderIs(notify.sSenderName, indexed("key_", routed.index).toStdString()))
            selectKey(routed.index);
        else
            onKeyPanel(notify);
        break;
    case RouteArea::functionTab:
        onFunctionTab(notify);
        break;
    case RouteArea::macroEditor:
    case RouteArea::macroRecorder:
        if (macroEditor_)
            macroEditor_->handle(notify);
        break;
    case RouteArea::profileCommands:
        // A timer from the profile combo switches profiles; all other profile commands go to the
        // profile panel.
        if (notify.sType == vui::notify::kTimer && senderIs(notify.sSenderName, "device_profile_combo"))
            switchToPickedProfile();
        else if (profilePanel_)
            profilePanel_->handle(notify);
        break;
    default:
        break;  // not something the keyboard page has
    }
}

void KeyboardPage::onSettingEdit(const vui::TNotifyUI& notify) {
    const QString& type = notify.sType;
    // The reset button only clears the repeat test field; nothing is written to the device.
    if (senderIs(notify.sSenderName, "reset_repeat_btn")) {
        if (type == vui::notify::kClick)
            c_.setText("repeat_input_richedit", QString());
        return;
    }
    // findKeyboardSettingEditByControl sets index to the option number when the sender is one
    // option of an indexed control.
    int index = -1;
    const KeyboardSettingEdit* edit = findKeyboardSettingEditByControl(notify.sSenderName.toStdString(), &index);
    if (!edit)
        return;
    int value = -1;
    // value stays -1 for notification types that carry no value, and the function then returns
    // without writing anything.
    if (edit->indexedControl) {
        // The option a group selection leaves raises it too: only the one selected carries the value.
        if (type == vui::notify::kSelectChanged && notify.wParam != 0)
            value = index;
    } else if (type == vui::notify::kSelectChanged) {
        // A check box gives 1 or 0, taken from the selection state in wParam.
        value = notify.wParam != 0 ? 1 : 0;
    } else if (type == vui::notify::kValueChanged) {
        if (auto* slider = dynamic_cast<vui::CProgressUI*>(notify.pSender))
            value = slider->GetValue();
    }
    if (value < 0)
        return;
    // A refused value (or a refused write) shows the settings as they are.
    keyboard_.editSetting(edit->setting, value);
    showSettings();
}

// Returns true for any custom-light control, even for a notification type it does not act on, so
// the caller then keeps it away from the lighting binding.
bool KeyboardPage::onCustomLight(const vui::TNotifyUI& notify) {
    const QString& type = notify.sType;
    if (senderIs(notify.sSenderName, "light_combo_custommodeSelect")) {
        if (type == vui::notify::kItemSelect)
            keyboard_.selectCustomGroup(static_cast<int>(notify.wParam));
        return true;
    }
    const bool bright = senderIs(notify.sSenderName, "custom_bright_color_btn");
    if (bright || senderIs(notify.sSenderName, "custom_off_color_btn")) {
        // The bright button colours every custom key, and the off button clears every custom key.
        if (type == vui::notify::kClick)
            keyboard_.setAllCustomKeys(bright);
        return true;
    }
    return false;
}

void KeyboardPage::onFunctionTab(const vui::TNotifyUI& notify) {
    // Only an option becoming selected (wParam not 0) switches pages; the option's position in
    // kTabOptions is the page index.
    if (notify.sType != vui::notify::kSelectChanged || notify.wParam == 0)
        return;
    for (size_t i = 0; i < kTabOptions.size(); ++i)
        if (senderIs(notify.sSenderName, kTabOptions[i]))
            if (auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(control(QString::fromLatin1(kFunctionTabs))))
                tabs->SelectItem(static_cast<int>(i));
}

void KeyboardPage::selectTab(int tab) {
    if (auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(control(QString::fromLatin1(kFunctionTabs))))
        tabs->SelectItem(tab);
    // tab indexes kTabOptions directly, so callers pass 0 to 3. Selecting the option keeps the tab
    // strip in step with the page shown.
    const std::string_view option = kTabOptions[static_cast<size_t>(tab)];
    if (auto* o = dynamic_cast<vui::COptionUI*>(control(QString::fromLatin1(option.data(), static_cast<qsizetype>(option.size())))))
        o->Selected(true, false);
}

void KeyboardPage::selectKey(int uiKey) {
    // An index outside the device's key list is ignored. Otherwise the key is shown, the caps are
    // redrawn and the keys tab is brought forward.
    if (uiKey < 0 || uiKey >= static_cast<int>(keyboard_.keys().size()))
        return;
    selectedKey_ = uiKey;
    showSelectedKey();
    showKeyMarks();
    selectTab(kKeysTab);
}

void KeyboardPage::onKeyPanel(const vui::TNotifyUI& notify) {
    if (!keyPanel_)
        return;
    switch (keyPanel_->handle(notify)) {
    // apply stores the panel's current record at the selected key and redraws it. download sends
    // the key list and disables the panel buttons again.
    case CKeySetControlUI::Action::apply:
        // Only the user's change is stored; showing a key's assignment applies nothing.
        if (selectedKey_ >= 0) {
            keyboard_.assignKey(selectedKey_, keyPanel_->assignment().current);
            keyPanel_->setButtonsEnabled(true);
            showSelectedKey();
        }
        break;
    case CKeySetControlUI::Action::download:
        downloadKeys();
        keyPanel_->setButtonsEnabled(false);
        break;
    case CKeySetControlUI::Action::shown:
    case CKeySetControlUI::Action::none:
        break;
    }
}

void KeyboardPage::downloadKeys() {
    // An empty message id in the result means there is nothing to tell the user.
    const CPellwickKeyboardDevice::KeyDownload result = keyboard_.downloadKeys();
    tellMessageId(result.messageId, result.macroResult);
}

void KeyboardPage::tellMessageId(const std::string& messageId, int count) {
    if (messageId.empty())
        return;
    const QString text = vui::CResourceManager::Instance().GetText(QString::fromStdString(messageId));
    // "message_text_16" takes the number of events too many; nothing else of the text is interpreted.
    dialogs_.tell(count > 0 ? QString::fromStdString(formatWithInteger(text.toStdString(), count)) : text);
}

void KeyboardPage::switchToPickedProfile() {
    auto* combo = dynamic_cast<vui::CComboUI*>(control(QStringLiteral("device_profile_combo")));
    ProfileStore* store = keyboard_.profile().store();
    if (!combo || !store)
        return;
    const int picked = combo->GetCurSel();
    // A selection outside the store's name list is ignored. Otherwise the store, then the device
    // by name, switch profile before the keys are sent.
    if (picked < 0 || static_cast<size_t>(picked) >= store->names().size())
        return;
    store->selectProfile(picked);
    keyboard_.pickProfile(store->names()[static_cast<size_t>(picked)]);
    downloadKeys();
}

void KeyboardPage::showState() {
    showSettings();
    if (lighting_)
        lighting_->show();
    if (auto* groups = c_.combo("light_combo_custommodeSelect")) {
        const int group = keyboard_.getLightInfo().customGroup;
        // The combo is set only when the group has an entry and is not already shown.
        if (group < groups->GetCount() && groups->GetCurSel() != group)
            c_.select("light_combo_custommodeSelect", group);
    }
    if (profilePanel_)
        profilePanel_->show();
    showSelectedKey();
    showKeyMarks();
    showPictureMode();
}

void KeyboardPage::showSettings() {
    const KeyboardSystemStages& settings = keyboard_.settings();
    for (const KeyboardSettingEdit& edit : keyboardSettingEdits()) {
        // Each edit names its settings field through a member pointer.
        const int value = settings.*(edit.field);
        if (edit.indexedControl) {
            // Out-of-range values select the first option.
            const int shown = value >= edit.minValue && value <= edit.maxValue ? value : 0;
            if (auto* option = dynamic_cast<vui::COptionUI*>(control(indexed(edit.control, shown))); option && !option->IsSelected())
                option->Selected(true, false);
            continue;
        }
        vui::CControlUI* c = control(QString::fromLatin1(edit.control.data(), static_cast<qsizetype>(edit.control.size())));
        if (auto* check = dynamic_cast<vui::CCheckBoxUI*>(c)) {
            // A check box is set only when its state differs from the setting.
            if (check->GetCheck() != (value != 0))
                check->SetCheck(value != 0, false);
        } else if (auto* slider = dynamic_cast<vui::CProgressUI*>(c)) {
            slider->SetValue(value);
            // The label shows the value read back from the slider, not the setting itself.
            c_.setText("repeat_rate_value", QString::number(slider->GetValue()));
        }
    }
    // The delay label joins the translated caption with the stage converted to milliseconds by
    // repeatDelayMs.
    c_.setText("repeat_delay_time_label1", QStringLiteral("%1 %2 ms")
                                               .arg(panelText("Repeat_Delay_Time"))
                                               .arg(repeatDelayMs(settings.repeatDelay)));
}

void KeyboardPage::labelKeyCaps() {
    const auto codes = keys::keyboardFactoryCodes();
    for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
        vui::CControlUI* cap = control(indexed("key_", i));
        if (!cap)
            continue;
        KeyRecord factory{};
        // A factory code packs the type in bits 16 to 23, param1 in bits 8 to 15 and param2 in
        // bits 0 to 7; for example, 0x010203 gives type 1, param1 2 and param2 3.
        factory.type = static_cast<uint8_t>(codes[static_cast<size_t>(i)] >> 16);
        factory.param1 = static_cast<uint8_t>(codes[static_cast<size_t>(i)] >> 8);
        factory.param2 = static_cast<uint8_t>(codes[static_cast<size_t>(i)]);
        const QString name = QString::fromStdString(keys::assignmentLabel(
            factory, keys::KeyDeviceKind::keyboard, {}, [](std::string_view id) { return panelText(id).toStdString(); }));
        // A name of 3 characters or fewer is written on the cap; a 5-character name shows in the
        // tooltip only. The tooltip always holds the full name, and showSelectedKey reads it back.
        cap->SetText(name.size() <= kCapTextLength ? name : QString());
        cap->SetToolTip(name);
    }
}

void KeyboardPage::showSelectedKey() {
    const auto& keys = keyboard_.keys();
    QString text;
    if (selectedKey_ >= 0 && selectedKey_ < static_cast<int>(keys.size())) {
        const KeyAssignment& key = keys[static_cast<size_t>(selectedKey_)];
        const auto lookup = [](std::string_view id) { return panelText(id).toStdString(); };
        const QString name = control(indexed("key_", selectedKey_)) ? control(indexed("key_", selectedKey_))->GetToolTip() : QString();
        const QString current = QString::fromStdString(
            keys::assignmentLabel(key.current, keys::KeyDeviceKind::keyboard, keyboard_.macroNames(), lookup));
        text = QStringLiteral("%1: %2").arg(name, current);
        // The not-on-device note is added only for a key with no slot while a device is connected.
        if (keyboard_.keySlotMap()[static_cast<size_t>(selectedKey_)] == keys::kNoPosition && keyboard_.connected())
            text += QStringLiteral("\n") + panelText("kb_key_not_on_device");
        // The panel keeps its page while what it shows is what is stored (a function picked but
        // not yet complete stays on screen).
        if (keyPanel_ && (selectedKey_ != panelKey_ || !(keyPanel_->assignment() == key))) {
            // The panel is redrawn only when another key is picked or the stored record differs
            // from the panel's, so a choice the user has not finished stays on screen.
            panelKey_ = selectedKey_;
            keyPanel_->showAssignment(key);
            keyPanel_->setTitle(name);
        }
    } else if (keyPanel_) {
        // Before any key is picked the panel says where to start.
        panelKey_ = -1;
        keyPanel_->setTitle(panelText("kb_pick_key_text"));
    }
    c_.setText("keyboard_key_assignment_label", text);
    // The functions are offered once there is a key to give them to.
    c_.setVisible("keyset_layout", selectedKey_ >= 0);
}

void KeyboardPage::showKeyMarks() {
    const auto& keys = keyboard_.keys();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        // The selected key gets a 2-pixel orange border, a changed key a 2-pixel amber border, and
        // every other key a 1-pixel translucent dark border.
        auto* cap = dynamic_cast<vui::CDeviceKeyButtonUI*>(control(indexed("key_", i)));
        if (!cap)
            continue;
        const KeyAssignment& key = keys[static_cast<size_t>(i)];
        cap->setKeyChanged(!sameRecord(key.current, key.factory));
        // The picked key stands out; a changed one is drawn in the accent colour.
        cap->SetBorderColor(i == selectedKey_ ? QColor(0xFF, 0x5A, 0x36)
                                              : cap->keyChanged() ? QColor(0xFF, 0xB0, 0x40) : QColor(0, 0, 0, 0x40));
        cap->SetBorderSize(i == selectedKey_ || cap->keyChanged() ? 2 : 1);
    }
}

void KeyboardPage::showPictureMode() {
    // Only a change of the custom-effect state does anything. In the custom effect the light
    // buttons take the mouse and the caps do not; otherwise it is the reverse.
    const bool colours = keyboard_.getLightInfo().selectItem == kCustomEffect;
    if (colours == pictureColours_)
        return;
    pictureColours_ = colours;
    for (int i = 0; i < keys::kKeyboardUiKeyCount; ++i) {
        if (vui::CControlUI* cap = control(indexed("key_", i)))
            cap->SetMouseEnabled(!colours);
        if (vui::CControlUI* light = control(indexed("light_", i)))
            light->SetMouseEnabled(colours);
    }
}

void KeyboardPage::buildPanels() {
    // Each panel is built only if its container exists in the layout; the profile panel also needs
    // a profile store.
    if (vui::CControlUI* keys = control(QStringLiteral("KeySetControlItem"))) {
        keyPanel_ = makePageKeyPanel(keys, keys::KeyDeviceKind::keyboard, keyboard_.macroNames(),
                                     [this](const vui::TNotifyUI& notify) { onKeyPanel(notify); });
    }
    if (vui::CControlUI* macros = control(QStringLiteral("MacroControlItem"))) {
        CMacroControlUI::Hooks hooks;
        dialogs_.fill(hooks);
        // After the macros change, the device name lists are reloaded and the panel's macro list
        // is filled again; the key is then shown anew.
        hooks.macrosChanged = [this] {
            keyboard_.loadNameCatalogues();
            if (keyPanel_)
                keyPanel_->fillMacroList(keyboard_.macroNames());
            panelKey_ = -1;  // the macro combo was refilled: show the key again
            showSelectedKey();
        };
        // Returning false keeps the macro, which happens when the user declines to drop a macro
        // that keys use. When keys fell back to their defaults, the resend result is told to the
        // user.
        hooks.deleteMacro = [this](int index) {
            // Keys of the shown profile use it: they fall back to their defaults only if the user agrees.
            if (keyboard_.macroInUse(index) && !dialogs_.confirm("message_text_2"))
                return false;
            const CPellwickKeyboardDevice::MacroRemoval removal = keyboard_.deleteMacro(index);
            if (removal.keysChanged)
                tellMessageId(removal.resend.messageId, removal.resend.macroResult);
            return removal.ok;
        };
        // While a macro is being recorded, the page and the key panel are locked through
        // lockForRecording.
        hooks.recordingChanged = [this](bool recording) { lockForRecording(root_, keyPanel_.get(), recording); };
        macroEditor_ = std::make_unique<CMacroControlUI>(macros, keyboard_.macros(), std::move(hooks));
    }
    if (vui::CControlUI* profiles = control(QStringLiteral("DeviceProfileItem")); profiles && keyboard_.profile().store()) {
        CDeviceProfileUI::Hooks hooks;
        dialogs_.fill(hooks);
        // The device follows the store's active profile by name, and the keys are then sent.
        hooks.activeProfileChanged = [this] {
            if (ProfileStore* store = keyboard_.profile().store()) {
                keyboard_.pickProfile(store->profileName());
                downloadKeys();
            }
        };
        hooks.reset = [this](bool all) { resetDevice(all); };
        profilePanel_ = std::make_unique<CDeviceProfileUI>(profiles, *keyboard_.profile().store(), std::move(hooks));
    }
}

void KeyboardPage::resetDevice(bool all) {
    // The device is reset and slot 0 is written with first byte 0 before the panel is cleared.
    // Shared suite files are reset only for a full reset, and the keys are sent last.
    keyboard_.resetToDefault();
    keyboard_.writeConfiguration(0, 0);
    if (keyPanel_)
        keyPanel_->resetPanel();
    if (all)
        resetSharedSuiteFiles();
    downloadKeys();
    if (keyPanel_)
        keyPanel_->setButtonsEnabled(false);
}

void KeyboardPage::setKeyCapture(bool on) {
    // Key capture belongs to the key panel; without a panel this does nothing.
    if (keyPanel_)
        keyPanel_->setKeyCapture(on);
}

void KeyboardPage::menuCommand(const QString& item) {
    if (macroEditor_)
        macroEditor_->menuCommand(item);
}

void KeyboardPage::setSuspended(bool suspended) {
    if (macroEditor_)
        macroEditor_->setSuspended(suspended);
}

void KeyboardPage::relabelKeys() {
    // Run after a language switch: the caps, the panel choices and the macro list are relabelled,
    // and panelKey_ is cleared so the panel shows the key again in the new language.
    labelKeyCaps();
    if (keyPanel_)
        keyPanel_->fillChoices();
    if (macroEditor_)
        macroEditor_->loadMacroList();
    panelKey_ = -1;
    showSelectedKey();
    showSettings();
}

}  // namespace vizor
