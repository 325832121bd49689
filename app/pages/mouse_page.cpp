/*
 * Binds one mouse device to its page of controls. Each control edit is routed by area and passed
 * to the device, which may refuse it, and the page then redraws everything from the device's state
 * through showState. The constructor fixes slider ranges and builds the key, macro, recoil and
 * profile panels before it registers the state listener, so that listener can redraw every panel.
 * Controls are looked up by name and cached in controls_. panelKey_ records which button the key
 * panel is showing, and paletteOpen_ stops a second colour picker from opening while one is open.
 */
#include "app/pages/mouse_page.h"

#include <QStringList>

#include <algorithm>

#include "app/color_select_wnd.h"
#include "app/control_name.h"
#include "app/pages/device_panel_control.h"
#include "app/pages/device_profile_ui.h"
#include "app/pages/key_set_control_ui.h"
#include "app/pages/macro_control_ui.h"
#include "app/pages/shoot_control_ui.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"
#include "ui/resource_manager.h"
#include "controls/device_key_button.h"
#include "devices/mouse_device.h"
#include "devices/mouse_dpi_rules.h"
#include "devices/mouse_edits.h"
#include "input/assignment_label.h"
#include "input/macro_messages.h"
#include "profiles/profile_store.h"
#include "profiles/shared_reset.h"

namespace vizor {
namespace {

// showStage puts the first thumb on the active stage's slider and the second thumb on every other
// stage's slider.
constexpr const char* kActiveThumb = "Control/SliderBar1_Thumb.png";
constexpr const char* kOtherThumb = "Control/SliderBar2_Thumb.png";
constexpr const char* kSettingsTab = "mouse_device_seting_tab";
// Used twice when a button is clicked: as the tab to show, and as the suffix of the option that
// selects that tab.
constexpr int kKeysTab = 4;

// Compares through sameControlName, so any matching rule it applies also holds for QString names.
bool same(const QString& a, std::string_view b) {
    return sameControlName(a.toStdString(), b);
}

// Appends the decimal index to a Latin-1 prefix, for example ("DPI_layout_", 2) gives
// "DPI_layout_2".
QString indexed(std::string_view prefix, int i) {
    return QString::fromLatin1(prefix.data(), static_cast<qsizetype>(prefix.size())) + QString::number(i);
}

// Looks up the prefix for this kind of edit in the stage edit table; if the table has no such row,
// the result is an empty name.
QString stageName(MouseStageEdit edit, int stage) {
    for (const MouseStageEditRow& row : mouseStageEdits())
        if (row.edit == edit)
            return indexed(row.controlPrefix, stage);
    return {};
}

QColor stageColour(const MouseDpiStage& s) { return QColor(s.red, s.green, s.blue); }

}  // namespace

// Returns null when the layout cannot be built, so a MousePage always has a root control.
std::unique_ptr<MousePage> MousePage::create(CPellwickMouseDevice& mouse, vui::CPaintManagerUI& pm,
                                             vui::IDialogBuilderCallback* builderFallback) {
    vui::CControlUI* root = buildDevicePage(QString::fromLatin1(kLayout), QString::fromLatin1(kPanelClass), pm, builderFallback);
    if (!root)
        return nullptr;
    return std::unique_ptr<MousePage>(new MousePage(mouse, root));
}

MousePage::MousePage(CPellwickMouseDevice& mouse, vui::CControlUI* root)
    : mouse_(mouse), root_(root), dialogs_(root), lighting_(std::make_unique<LightPanelBinding>(mouse, root)) {
    applySliderRanges();
    buildPanels();
    // Only DeviceChange::state causes a redraw and a check for profile notices; every other change
    // is ignored here.
    listener_ = mouse_.addChangeListener([this](DeviceChange change) {
        if (change == DeviceChange::state) {
            showState();
            tellProfileProblems();
        }
    });
    // Draws the state once at the start, because the listener runs only on later changes.
    showState();
}

// Collects all pending profile notices, plus the save error when the failure count has moved since
// the last report, and shows them joined by newlines in a single notice; nothing is shown when
// there is nothing to say.
void MousePage::tellProfileProblems() {
    QStringList lines;
    for (const std::string& notice : mouse_.profile().takeNotices())
        lines << QString::fromStdString(notice);
    // For example, with 2 failures and toldSaveFailures_ at 1, the error is reported once and 2 is
    // stored, so later state changes do not repeat it.
    if (mouse_.profileSaveFailures() != toldSaveFailures_) {
        toldSaveFailures_ = mouse_.profileSaveFailures();
        if (!mouse_.profileSaveError().empty())
            lines << QStringLiteral("profile not saved: ") + QString::fromStdString(mouse_.profileSaveError());
    }
    if (lines.isEmpty())
        return;
    dialogs_.tell(lines.join(QLatin1Char('\n')));
}

// An empty message id means the download had nothing to report.
void MousePage::tellKeyDownload(const CPellwickMouseDevice::KeyDownload& result) {
    if (result.messageId.empty())
        return;
    // The id is turned into the translated text of the current language before the count is put
    // into it.
    const QString text = vui::CResourceManager::Instance().GetText(QString::fromStdString(result.messageId));
    // "message_text_16" takes the number of events too many; its one conversion is replaced,
    // nothing else of the translated text is interpreted.
    dialogs_.tell(result.macroResult > 0 ? QString::fromStdString(formatWithInteger(text.toStdString(), result.macroResult))
                                         : text);
}

// Nothing happens when the combo is missing or has no selection; switches are counted only after a
// switch was attempted.
void MousePage::switchToPickedProfile() {
    auto* combo = dynamic_cast<vui::CComboUI*>(control(QStringLiteral("device_profile_combo")));
    if (!combo || combo->GetCurSel() < 0)
        return;
    tellKeyDownload(mouse_.switchProfile(combo->GetCurSel()));
    ++profileSwitches_;
}

void MousePage::downloadKeys() { tellKeyDownload(mouse_.downloadKeys()); }

void MousePage::showProfilesAndKeys() {
    if (profilePanel_)
        profilePanel_->show();
    showSelectedKey();
}

// Removes the listener whose lambda holds this page, so the device cannot call into a destroyed
// page.
MousePage::~MousePage() {
    mouse_.removeChangeListener(listener_);
}

// Stage sliders get the DPI limits. Setting edits get the min and max from their table row, but
// only the ones not split into an indexed option group, since those have no single slider.
void MousePage::applySliderRanges() {
    // The edit table decides what a slider can take, for vizorctl as for the page.
    const auto range = [](vui::CControlUI* c, int min, int max) {
        if (auto* slider = dynamic_cast<vui::CProgressUI*>(c)) {
            slider->SetMinValue(min);
            slider->SetMaxValue(max);
        }
    };
    for (int i = 0; i < kMouseStageCount; ++i)
        range(control(stageName(MouseStageEdit::slider, i)), kMinDpi, kMaxDpi);
    for (const MouseSettingEdit& edit : mouseSettingEdits())
        if (!edit.indexedControl)
            range(control(QString::fromLatin1(edit.control.data(), static_cast<qsizetype>(edit.control.size()))),
                  edit.minValue, edit.maxValue);
}

// The cache key is the lower-cased name, so names that differ only in case share one entry. Only
// controls that are found get cached, so a missing name is searched for again on every call.
vui::CControlUI* MousePage::control(const QString& name) {
    auto it = controls_.find(name.toLower());
    if (it != controls_.end() && it.value())
        return it.value();
    vui::CControlUI* found = root_ ? vui::CPaintManagerUI::FindSubControlByName(root_, name) : nullptr;
    if (found)
        controls_.insert(name.toLower(), found);
    return found;
}

int MousePage::applyProfile() { return mouse_.applyProfile(); }
void MousePage::refreshUi() { mouse_.refreshUi(); }
void MousePage::setApplicationActive(bool active) { mouse_.setApplicationActive(active); }
void MousePage::setLightControl(bool enabled) { mouse_.setLightControl(enabled); }
// The device's flag has the opposite meaning: hiding the mark turns the preview off.
void MousePage::setHiddenMark(bool hidden) { mouse_.setPreviewShown(!hidden); }

// Only the slot and the first byte reach the device; the first byte is cut to 8 bits, so 0x1FF is
// sent as 0xFF, and the other three arguments are ignored.
int MousePage::writeConfiguration(int slot, int firstByte, int, int, int) {
    return mouse_.writeConfiguration(slot, static_cast<uint8_t>(firstByte));
}

void MousePage::handleNotification(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    switch (routed.area) {
    case RouteArea::mouse:
        onMouseEdit(routed);
        break;
    case RouteArea::mouseSettingsPage:
        // A tab option sends a select change both when it gains and when it loses the selection;
        // only the gain, with a nonzero wParam, switches the tab to the routed index.
        if (notify.sType == vui::notify::kSelectChanged && notify.wParam != 0)
            if (auto* tab = dynamic_cast<vui::CTabLayoutUI*>(control(QString::fromLatin1(kSettingsTab))))
                tab->SelectItem(routed.index);
        break;
    case RouteArea::lightSelection:
        // If the profile fails to load, nothing is sent. Otherwise the order is: apply the
        // profile, refresh, write the configuration, then the lighting.
        if (everyLightSelected() && mouse_.profile().load(mouse_.profileName())) {
            // A band over the whole picture: the profile's settings go to the mouse again.
            mouse_.applyProfile();
            mouse_.refreshUi();
            mouse_.writeConfiguration(0, 0);
            mouse_.applyLightSettings();
        }
        break;
    case RouteArea::lighting:
    case RouteArea::audioLight:
        lighting_->handle(notify);
        break;
    case RouteArea::keyAssignment:
        // A click on an indexed "key_" control selects that button, shows its assignment and
        // brings up the keys tab and its option. Every other notification in this area goes to the
        // key panel.
        if (routed.index >= 0 && notify.sType == vui::notify::kClick && same(QString::fromStdString(splitControlName(notify.sSenderName.toStdString())->prefix), "key_")) {
            mouse_.selectKey(routed.index);
            showSelectedKey();
            if (auto* tab = dynamic_cast<vui::CTabLayoutUI*>(control(QString::fromLatin1(kSettingsTab))))
                tab->SelectItem(kKeysTab);
            if (auto* option = dynamic_cast<vui::COptionUI*>(control(indexed("mouse_device_seting_option_", kKeysTab))))
                option->Selected(true, false);
        } else {
            onKeyPanel(notify);
        }
        break;
    case RouteArea::macroEditor:
    // The editor and the recorder share one macro editor, which sorts the notification out itself.
    case RouteArea::macroRecorder:
        if (macroEditor_)
            macroEditor_->handle(notify);
        break;
    case RouteArea::recoil:
        if (recoilEditor_)
            recoilEditor_->handle(notify);
        break;
    case RouteArea::profileCommands:
        // A timer notification from the profile combo switches the profile; all other profile
        // notifications go to the profile panel.
        if (notify.sType == vui::notify::kTimer && same(notify.sSenderName, "device_profile_combo"))
            switchToPickedProfile();
        else if (profilePanel_)
            profilePanel_->handle(notify);
        break;
    default:
        break;  // not something the mouse page has
    }
}

// A name that cannot be split gets an empty prefix and index -1, so it can only match a setting
// whose full control name is that name.
void MousePage::onMouseEdit(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    const QString& name = notify.sSenderName;
    const std::optional<SplitName> split = splitControlName(name.toStdString());
    const QString prefix = split ? QString::fromStdString(split->prefix) : QString();
    const int index = split ? split->index : -1;
    if (split && onStageEdit(notify.sType, prefix, index, notify))
        return;
    onSettingEdit(notify.sType, name, prefix, index, notify);
}

// The last table row whose prefix matches wins. The method returns false only when no row matches;
// an out-of-range stage is consumed and does nothing.
bool MousePage::onStageEdit(const QString& type, const QString& prefix, int stage, const vui::TNotifyUI& notify) {
    const MouseStageEditRow* row = nullptr;
    for (const MouseStageEditRow& r : mouseStageEdits())
        if (same(prefix, r.controlPrefix))
            row = &r;
    if (!row || stage < 0 || stage >= kMouseStageCount)
        return row != nullptr;
    switch (row->edit) {
    case MouseStageEdit::slider:
        if (auto* slider = dynamic_cast<vui::CProgressUI*>(notify.pSender)) {
            if (type == vui::notify::kValueChanged) {
                // A released slider gives its raw value to the device; the device converts it and
                // stores it.
                mouse_.releaseDpiSlider(stage, slider->GetValue());
            } else if (type == vui::notify::kMoveValueChanged) {
                // While dragging only the edit follows; the value is taken on release.
                if (vui::CControlUI* edit = control(stageName(MouseStageEdit::edit, stage)))
                    edit->SetText(QString::number(dpiFromSlider(slider->GetValue())));
            }
        }
        break;
    case MouseStageEdit::edit:
        // Enter confirms as leaving the box does.
        if ((type == vui::notify::kKillFocus || type == vui::notify::kReturn) && notify.pSender)
            confirmDpiBox(stage, notify.pSender->GetText());
        break;
    case MouseStageEdit::enable:
        // When the device refuses the change, for example because the stage cannot be switched
        // off, the redraw puts the box back.
        if (type == vui::notify::kSelectChanged && !mouse_.setStageEnabled(stage, notify.wParam != 0))
            showState();  // refused: the box goes back
        break;
    case MouseStageEdit::select:
        if (type == vui::notify::kSelectChanged && notify.wParam != 0)
            mouse_.selectStage(stage);
        break;
    case MouseStageEdit::colour:
        if (type == vui::notify::kClick)
            pickStageColour(stage);
        break;
    }
    return true;
}

// Leaving a box that was never edited must not write anything, so the text is compared with the
// rounded value the box was given.
void MousePage::confirmDpiBox(int stage, const QString& text) {
    // Only a real edit is written: the box shows the rounded value, and taking that back would
    // store the rounding.
    const std::vector<MouseDpiStage>& stages = mouse_.state().stages;
    // The size check makes sure the stage index is valid; an index out of range is not compared
    // here but goes straight to the device.
    if (static_cast<size_t>(stage) < stages.size() &&
        text == QString::number(displayedDpi(stages[static_cast<size_t>(stage)].dpiX)))
        return;
    // Text that is no number leaves the stage as it was; the box shows it again.
    if (!mouse_.confirmDpiEditText(stage, text.toStdString()))
        showState();
}

// Walks the setting table. Option groups match by prefix and index; all other settings match by
// full control name. The method returns true whenever the notification belonged to a setting, even
// if no value was taken.
bool MousePage::onSettingEdit(const QString& type, const QString& name, const QString& prefix, int index,
                              const vui::TNotifyUI& notify) {
    for (const MouseSettingEdit& edit : mouseSettingEdits()) {
        if (edit.indexedControl) {
            // An option of a group: the one that became selected carries the value.
            if (index >= 0 && same(prefix, edit.control) && type == vui::notify::kSelectChanged) {
                if (notify.wParam != 0)
                    mouse_.editSetting(edit.setting, index);
                // A deselected option is consumed without writing, because the option that became
                // selected carries the new value.
                return true;
            }
            continue;
        }
        if (!same(name, edit.control))
            continue;
        if (type == vui::notify::kMoveValueChanged) {
            // While dragging only the number beside it follows; the value is taken on release.
            if (auto* slider = dynamic_cast<vui::CProgressUI*>(notify.pSender))
                showSliderValue(name, slider->GetValue());
            return true;
        }
        // -1 means no value. A combo gives its item index, a check box gives 1 or 0, and a
        // released slider gives its value; other notifications, such as a click, write nothing.
        int value = -1;
        if (type == vui::notify::kItemSelect)
            value = static_cast<int>(notify.wParam);
        else if (type == vui::notify::kSelectChanged)
            value = notify.wParam != 0 ? 1 : 0;
        else if (type == vui::notify::kValueChanged)
            if (auto* slider = dynamic_cast<vui::CProgressUI*>(notify.pSender))
                value = slider->GetValue();
        // A refused value is undone by redrawing from the device's state.
        if (value >= 0 && !mouse_.editSetting(edit.setting, value))
            showState();
        return true;
    }
    return false;
}

void MousePage::showSliderValue(const QString& sliderName, int value) {
    // "pointer_speed_slider" shows its number in "pointer_speed_value".
    QString label = sliderName;
    // Every occurrence is replaced, regardless of case; if no control has the resulting name,
    // nothing is shown.
    label.replace(QStringLiteral("_slider"), QStringLiteral("_value"), Qt::CaseInsensitive);
    if (vui::CControlUI* c = control(label))
        c->SetText(QString::number(value));
}

// With no LEDs this returns true. A position whose control is missing also counts as selected.
bool MousePage::everyLightSelected() {
    for (int i = 0; i < mouse_.ledCount(); ++i) {
        // A position the picture hides counts as selected.
        auto* light = dynamic_cast<vui::CDeviceKeyButtonUI*>(control(QStringLiteral("light_%1").arg(i)));
        if (light && light->IsVisible() && !light->selectionMark())
            return false;
    }
    return true;
}

// paletteOpen_ prevents a second picker from opening while the first is still open. A missing
// swatch starts the picker at white.
void MousePage::pickStageColour(int stage) {
    if (paletteOpen_)
        return;
    vui::CControlUI* swatch = control(stageName(MouseStageEdit::colour, stage));
    const QColor current = swatch ? swatch->GetBkColor() : QColor(Qt::white);
    paletteOpen_ = true;
    std::optional<QColor> chosen;
    // picker_, when set, replaces the palette window.
    if (picker_) {
        chosen = picker_(current);
    } else {
        // The palette falls back to 96 DPI when there is no root or paint manager.
        const int dpi = root_ && root_->GetManager() ? root_->GetManager()->GetDPI() : 96;
        chosen = pickPaletteColour(root_ ? root_->window() : nullptr, current, dpi);
    }
    // The flag is cleared before the colour is written, so a redraw triggered by the write does
    // not find the picker still open.
    paletteOpen_ = false;
    // A cancelled or invalid choice leaves the stage colour as it was.
    if (chosen && chosen->isValid())
        mouse_.setStageColour(stage, static_cast<uint8_t>(chosen->red()), static_cast<uint8_t>(chosen->green()),
                              static_cast<uint8_t>(chosen->blue()));
}

void MousePage::showState() {
    // Takes the smaller of the device's stage count and the page's stage count, so stage indexes
    // stay valid on both sides.
    const size_t shown = std::min<size_t>(mouse_.state().stages.size(), kMouseStageCount);
    for (size_t i = 0; i < shown; ++i)
        showStage(static_cast<int>(i));
    showSettings();
    showProfilesAndKeys();
    if (lighting_)
        lighting_->show();
}

// The caller must pass i below the number of stages in the device state.
void MousePage::showStage(int i) {
    const MouseWorkingState& state = mouse_.state();
    const MouseDpiStage& stage = state.stages[static_cast<size_t>(i)];
    const bool enabled = stage.enabled != 0;
    const bool active = i == state.activeStage;
    auto* slider = dynamic_cast<vui::CSliderUI*>(control(stageName(MouseStageEdit::slider, i)));
    auto* edit = control(stageName(MouseStageEdit::edit, i));
    auto* enable = dynamic_cast<vui::CCheckBoxUI*>(control(stageName(MouseStageEdit::enable, i)));
    auto* select = dynamic_cast<vui::COptionUI*>(control(stageName(MouseStageEdit::select, i)));
    auto* swatch = control(stageName(MouseStageEdit::colour, i));
    if (slider) {
        slider->SetValue(stage.dpiX);
        slider->SetThumbImage(QString::fromLatin1(active ? kActiveThumb : kOtherThumb));
    }
    if (edit)
        edit->SetText(QString::number(displayedDpi(stage.dpiX)));
    if (enable) {
        // Check and selection are set only when they differ, passing false, so a redraw does not
        // change what the user sees unless it has to.
        if (enable->GetCheck() != enabled)
            enable->SetCheck(enabled, false);
        // Whether the enable box can be used is decided by the device, separately from whether the
        // stage is on.
        enable->SetEnabled(mouse_.stageEnableEditable(i));
    }
    if (select && select->IsSelected() != active)
        select->Selected(active, false);
    if (swatch) {
        swatch->SetBkColor(stageColour(stage));
        // The buttons' shared hover tint would cover the colour the swatch exists to show.
        if (auto* button = dynamic_cast<vui::CButtonUI*>(swatch))
            button->SetHotBkColor(stageColour(stage));
    }
    // A switched-off stage greys out its values; its enable box stays usable, or the stage could
    // never be switched on again.
    for (vui::CControlUI* c : {static_cast<vui::CControlUI*>(slider), edit, static_cast<vui::CControlUI*>(select), swatch})
        if (c)
            c->SetEnabled(enabled);
    if (vui::CControlUI* row = control(indexed("DPI_layout_", i)))
        row->SetBkColor(enabled ? 0xFF15171Cu : 0xFF101217u);
}

// Each setting is drawn according to its control type. For an option group the value picks the
// option name, so value 5 with maxValue 3 selects option 0.
void MousePage::showSettings() {
    const MouseSettings& settings = mouse_.state().settings;
    const auto select = [this](const QString& name) {
        if (auto* option = dynamic_cast<vui::COptionUI*>(control(name)); option && !option->IsSelected())
            option->Selected(true, false);
    };
    for (const MouseSettingEdit& edit : mouseSettingEdits()) {
        const int value = settings.get(edit.setting);
        if (edit.indexedControl) {
            // Out-of-range values select the first option.
            select(indexed(edit.control, value >= 0 && value <= edit.maxValue ? value : 0));
            continue;
        }
        vui::CControlUI* c = control(QString::fromLatin1(edit.control.data(), static_cast<qsizetype>(edit.control.size())));
        if (auto* combo = dynamic_cast<vui::CComboUI*>(c)) {
            if (combo->GetCurSel() != value)
                combo->SelectItem(value, false, false);
        } else if (auto* check = dynamic_cast<vui::CCheckBoxUI*>(c)) {
            if (check->GetCheck() != (value != 0))
                check->SetCheck(value != 0, false);
        } else if (auto* slider = dynamic_cast<vui::CProgressUI*>(c)) {
            // The number beside a slider is taken from the slider after the value is set, so a
            // value outside the slider's range is shown as the slider holds it.
            slider->SetValue(value);
            showSliderValue(slider->GetName(), slider->GetValue());
        }
    }
}

// A panel is built only when its container is in the layout, and the profile panel also needs a
// profile store. dialogs_.fill supplies the common hooks, and the assignments that follow replace
// the page-specific ones.
void MousePage::buildPanels() {
    if (vui::CControlUI* keys = control(QStringLiteral("KeySetControlItem"))) {
        keyPanel_ = makePageKeyPanel(keys, keys::KeyDeviceKind::mouse, mouse_.macroNames(),
                                     [this](const vui::TNotifyUI& notify) { onKeyPanel(notify); });
    }
    if (vui::CControlUI* macros = control(QStringLiteral("MacroControlItem"))) {
        CMacroControlUI::Hooks hooks;
        dialogs_.fill(hooks);
        // The macro names are reloaded before the key panel's combo is refilled. Clearing
        // panelKey_ makes the next showSelectedKey redraw the panel.
        hooks.macrosChanged = [this] {
            mouse_.loadNameCatalogues();
            if (keyPanel_)
                keyPanel_->fillMacroList(mouse_.macroNames());
            panelKey_ = -1;  // the macro combo was refilled: show the button again
            showSelectedKey();
        };
        hooks.deleteMacro = [this](int index) {
            // Keys of the shown profile use it: they fall back to their defaults only if the user agrees.
            if (mouse_.macroInUse(index) && !dialogs_.confirm("message_text_2"))
                return false;
            const CPellwickMouseDevice::MacroRemoval removal = mouse_.deleteMacro(index);
            if (removal.keysChanged)
                tellKeyDownload(removal.resend);
            // The editor only learns whether anything was removed; any key notice is already
            // shown.
            return removal.ok;
        };
        // While recording, the page and the key panel are locked.
        hooks.recordingChanged = [this](bool recording) { lockForRecording(root_, keyPanel_.get(), recording); };
        macroEditor_ = std::make_unique<CMacroControlUI>(macros, mouse_.macros(), std::move(hooks));
    }
    if (vui::CControlUI* recoil = control(QStringLiteral("ShootControlItem"))) {
        CShootControlUI::Hooks hooks;
        dialogs_.fill(hooks);
        hooks.download = [this] { return mouse_.downloadRecoil(); };
        recoilEditor_ = std::make_unique<CShootControlUI>(recoil, mouse_.recoil(), std::move(hooks));
    }
    if (vui::CControlUI* profiles = control(QStringLiteral("DeviceProfileItem")); profiles && mouse_.profile().store()) {
        CDeviceProfileUI::Hooks hooks;
        dialogs_.fill(hooks);
        // When the store's active profile changes, the device switches to the profile at the
        // store's selected index.
        hooks.activeProfileChanged = [this] {
            if (ProfileStore* store = mouse_.profile().store())
                tellKeyDownload(mouse_.switchProfile(store->selectedIndex()));
        };
        hooks.reset = [this](bool all) { resetDevice(all); };
        profilePanel_ = std::make_unique<CDeviceProfileUI>(profiles, *mouse_.profile().store(), std::move(hooks));
    }
}

// A single reset resets the device, writes its key table and writes its configuration. A full
// reset also resets the shared files, refreshes and writes again, clears the key panel, downloads
// the keys and disables the panel's buttons.
void MousePage::resetDevice(bool all) {
    mouse_.resetToDefault();
    mouse_.writeKeyTableFromList();
    mouse_.writeConfiguration(0, 0);
    if (!all)
        return;
    resetSharedSuiteFiles();
    mouse_.refreshUi();
    mouse_.writeConfiguration(0, 0);
    if (keyPanel_)
        keyPanel_->resetPanel();
    tellKeyDownload(mouse_.downloadKeys());
    if (keyPanel_)
        keyPanel_->setButtonsEnabled(false);
}

// The label reads "<button text> <n>: <assignment>" with n one higher than the key index, so key 0
// is shown as 1.
void MousePage::showSelectedKey() {
    const int key = mouse_.selectedKey();
    const auto& keys = mouse_.state().keys;
    QString text;
    if (key >= 0 && key < static_cast<int>(keys.size())) {
        const std::string name = keys::assignmentLabel(keys[static_cast<size_t>(key)].current, keys::KeyDeviceKind::mouse,
                                                       mouse_.macroNames(), [](std::string_view id) { return panelText(id).toStdString(); });
        text = QStringLiteral("%1 %2: %3").arg(panelText("ms_button_text")).arg(key + 1).arg(QString::fromStdString(name));
        // The panel keeps its page while what it shows is what is stored (a function picked but
        // not yet complete, such as a macro page with no macro chosen, stays on screen).
        if (keyPanel_ && (key != panelKey_ || !(keyPanel_->assignment() == keys[static_cast<size_t>(key)]))) {
            panelKey_ = key;
            keyPanel_->showAssignment(keys[static_cast<size_t>(key)]);
            keyPanel_->setTitle(QStringLiteral("%1 %2").arg(panelText("ms_button_text")).arg(key + 1));
        }
    }
    if (vui::CControlUI* label = control(QStringLiteral("mouse_key_assignment_label")))
        label->SetText(text);
    // The key layout is only ever hidden here; showing it again is left to other code.
    if (vui::CControlUI* layout = control(QStringLiteral("keyset_layout")); layout && key < 0)
        layout->SetVisible(false);
    // Before any button is picked the panel says where to start.
    if (keyPanel_ && key < 0) {
        panelKey_ = -1;
        keyPanel_->setTitle(panelText("ms_pick_button_text"));
    }
}

// Apply stores the panel's assignment for the selected button and enables the buttons for a
// download. Download sends the keys and then disables them again. If no button is selected, apply
// does nothing.
void MousePage::onKeyPanel(const vui::TNotifyUI& notify) {
    if (!keyPanel_)
        return;
    switch (keyPanel_->handle(notify)) {
    case CKeySetControlUI::Action::apply:
        // Only the user's change is stored; showing a button's assignment applies nothing.
        if (mouse_.selectedKey() >= 0) {
            mouse_.assignKey(mouse_.selectedKey(), keyPanel_->assignment().current);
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

void MousePage::setKeyCapture(bool on) {
    if (keyPanel_)
        keyPanel_->setKeyCapture(on);
}

// Menu items go only to the macro editor, and only when it exists.
void MousePage::menuCommand(const QString& item) {
    if (macroEditor_)
        macroEditor_->menuCommand(item);
}

void MousePage::setSuspended(bool suspended) {
    if (macroEditor_)
        macroEditor_->setSuspended(suspended);
}

// Relabelling refills the choices and the macro list. Clearing panelKey_ then makes the panel
// redraw the selected button with the new texts.
void MousePage::relabelKeys() {
    if (keyPanel_)
        keyPanel_->fillChoices();
    if (macroEditor_)
        macroEditor_->loadMacroList();
    panelKey_ = -1;
    showSelectedKey();
}

}  // namespace vizor
