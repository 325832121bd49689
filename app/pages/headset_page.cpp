/*
 * Builds the headset page from its layout and binds it to the headset device. create returns null
 * when the layout is not built. The constructor finds the voice and magic panels and registers a
 * change listener, which redraws lighting and audio on each state change; the destructor removes
 * it. handleNotification sends each routed notification by its area: to the lighting binding, to
 * the function tab switch, or to onAudioEdit. onAudioEdit turns a control event into one call on
 * the HeadsetAudio object and then redraws every audio control through showAudio. The remaining
 * DevicePage calls pass straight to the device.
 */
#include "app/pages/headset_page.h"

#include "app/pages/device_panel_control.h"
#include "controls/magic_control.h"
#include "controls/voice6533_control.h"
#include "devices/headset_device.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/paint_manager.h"

namespace vizor {
namespace {

constexpr const char* kVoicePanel = "Voice6533ControlItem";
constexpr const char* kMagicPanel = "MagicControlItem";
constexpr const char* kMessageLabel = "hs_eq_message";

// The function tabs in the order of the page's tab layout.
constexpr const char* kTabOptions[] = {"deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab"};

// Sender names are compared without regard to case.
bool is(const QString& name, const char* wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; }
bool startsWith(const QString& name, const char* prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }

// The state the option told (wParam), not its state now: showing the settings while a group
// changes hands may have moved the selection since.
bool optionSelected(const vui::TNotifyUI& notify) { return notify.wParam != 0; }

}  // namespace

std::unique_ptr<HeadsetPage> HeadsetPage::create(CPellwickDU6533Device& headset, vui::CPaintManagerUI& pm,
                                                 vui::IDialogBuilderCallback* builderFallback) {
    vui::CControlUI* root =
        buildDevicePage(QString::fromLatin1(kLayout), QString::fromLatin1(kPanelClass), pm, builderFallback);
    // A layout that cannot be built means no page, and no listener is registered.
    if (!root)
        return nullptr;
    // new is used because the constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<HeadsetPage>(new HeadsetPage(headset, root));
}

HeadsetPage::HeadsetPage(CPellwickDU6533Device& headset, vui::CControlUI* root)
    : headset_(headset), root_(root), lighting_(std::make_unique<LightPanelBinding>(headset, root)) {
    // Null when the control is missing or is not of that class. showAudio, showMessageId and
    // onAudioEdit each check for it.
    voice_ = dynamic_cast<vui::CVoice6533ControlUI*>(
        vui::CPaintManagerUI::FindSubControlByName(root_, QString::fromLatin1(kVoicePanel)));
    magic_ = dynamic_cast<vui::CMagicControlUI*>(
        vui::CPaintManagerUI::FindSubControlByName(root_, QString::fromLatin1(kMagicPanel)));
    // The lambda captures this. The destructor removes it by the id kept in listener_, so the
    // device never calls a destroyed page. Only DeviceChange::state redraws the page.
    listener_ = headset_.addChangeListener([this](DeviceChange change) {
        if (change == DeviceChange::state) {
            lighting_->show();
            showAudio();
        }
    });
    // Each message taken from the audio object is written to the same label in turn, so only the
    // last one stays visible.
    showAudio();
    // What the chip library said at start ("ConfLibInit called failed!" …) is shown on the page.
    for (const std::string& message : headset_.audio().takeMessages())
        if (auto* label = root_ ? vui::CPaintManagerUI::FindSubControlByName(root_, QString::fromLatin1(kMessageLabel))
                                : nullptr)
            label->SetText(QString::fromStdString(message));
}

HeadsetPage::~HeadsetPage() { headset_.removeChangeListener(listener_); }

void HeadsetPage::showAudio() {
    const HeadsetAudio& audio = headset_.audio();
    const HeadsetSystemSetStages& s = audio.settings();
    // Each panel is filled only when present; a page without one still shows the other.
    if (voice_) {
        vui::VoiceView view;
        view.available = audio.libraryLoaded();
        view.eqType = s.eqType;
        view.bands = audio.bands();
        for (const std::string& name : audio.customNames())
            view.curveNames.push_back(QString::fromStdString(name));
        view.selectedCurve = audio.selectedCurve();
        view.customLayoutEnabled = audio.customLayoutEnabled();
        // The settings store on/off as numbers; any nonzero value shows as on.
        view.micOn = s.micInSelect != 0;
        view.micLevel = s.micInValue;
        view.micDb = QString::fromStdString(audio.microphoneRange().level);
        view.monitorPresent = audio.monitorRange().present;
        view.monitorOn = s.micMonitorSelect != 0;
        view.monitorLevel = s.micMonitorValue;
        view.monitorDb = QString::fromStdString(audio.monitorRange().level);
        voice_->show(view);
    }
    if (magic_)
        magic_->show(audio.libraryLoaded(), s.magicEnable != 0, s.magicType);
}

void HeadsetPage::showMessageId(const QString& textId) {
    if (auto* label = voice_ ? voice_->child(QString::fromLatin1(kMessageLabel)) : nullptr)
        label->SetTextId(textId);
}

void HeadsetPage::handleNotification(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    switch (routed.area) {
    case RouteArea::lighting:
        lighting_->handle(notify);
        break;
    case RouteArea::functionTab:
        // Only the option that became selected switches tabs. Its place in kTabOptions is the tab
        // item, so "magic_Op_tab" selects item 2.
        if (notify.sType == vui::notify::kSelectChanged && optionSelected(notify))
            if (auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(
                    vui::CPaintManagerUI::FindSubControlByName(root_, QString::fromLatin1(kFunctionTabs))))
                for (int i = 0; i < static_cast<int>(std::size(kTabOptions)); ++i)
                    if (is(notify.sSenderName, kTabOptions[i]))
                        tabs->SelectItem(i);
        break;
    case RouteArea::headset:
        onAudioEdit(routed);
        break;
    default:
        break;
    }
}

void HeadsetPage::onAudioEdit(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    HeadsetAudio& audio = headset_.audio();
    // Without the chip library or the voice panel, nothing is written: the controls are just put
    // back to the stored settings.
    if (!audio.libraryLoaded() || !voice_) {
        showAudio();
        return;
    }
    // The option a group selection leaves tells it too: only the one selected acts.
    const bool groupOption = startsWith(name, "6533_eq_option_") || startsWith(name, "magic_option_");
    // In a group, the deselected option also sends a notification. It returns here, before the
    // message label is cleared, so only the newly selected option acts.
    if (groupOption && type == vui::notify::kSelectChanged && !optionSelected(notify))
        return;
    // Any earlier message, such as one left by a failed save, is cleared before the new edit.
    showMessageId(QString());
    if (startsWith(name, "6533_eq_option_") && type == vui::notify::kSelectChanged) {
        if (optionSelected(notify))
            audio.applyEqType(routed.index);
    } else if (startsWith(name, "6533_eq_hz_slider_")) {
        // Only a value change writes the band. Any other notification from the slider only redraws
        // the band's value from the slider.
        if (type == vui::notify::kValueChanged)
            audio.setBand(routed.index, voice_->bandValue(routed.index));
        else
            voice_->showBandValue(routed.index, voice_->bandValue(routed.index));
    } else if (is(name, "custom_eq_name_combo") && type == vui::notify::kItemSelect) {
        audio.selectCustomEq(voice_->selectedCurve());
    } else if (is(name, "hs_EQ_btn_save") && type == vui::notify::kClick) {
        const QString curveName = voice_->curveNameText();
        const int saved = audio.saveCustomEq(curveName.toStdString());
        // A result of 0 shows the duplicate-name text. A negative result shows
        // "hs_eq_no_selection" when the name is empty and "hs_eq_full" otherwise. A positive
        // result shows nothing.
        if (saved == 0)
            showMessageId(QString::fromLatin1(kDuplicateCurveNameText.data(), int(kDuplicateCurveNameText.size())));
        else if (saved < 0)
            showMessageId(curveName.isEmpty() ? QStringLiteral("hs_eq_no_selection") : QStringLiteral("hs_eq_full"));
    } else if (is(name, "hs_EQ_btn_delete") && type == vui::notify::kClick) {
        audio.deleteCustomEq();
    } else if (is(name, "6533_MicIn_option") && type == vui::notify::kSelectChanged) {
        // The device only offers toggles, so it is called only when the state the option reports
        // differs from the stored one. A repeated notification then cannot flip the setting back.
        if (optionSelected(notify) != (audio.settings().micInSelect != 0))
            audio.toggleMic();
    } else if (is(name, "6533_MicIn_slider") && type == vui::notify::kValueChanged) {
        audio.setMicLevel(voice_->sliderValue(name));
    } else if (is(name, "6533_MicMoniter_option") && type == vui::notify::kSelectChanged) {
        if (optionSelected(notify) != (audio.settings().micMonitorSelect != 0))
            audio.toggleMonitor();
    } else if (is(name, "6533_MicMoniter_slider") && type == vui::notify::kValueChanged) {
        audio.setMonitorLevel(voice_->sliderValue(name));
    } else if (is(name, "magic_enable_option") && type == vui::notify::kSelectChanged) {
        if (optionSelected(notify) != (audio.settings().magicEnable != 0))
            audio.toggleMagic();
    } else if (startsWith(name, "magic_option_") && type == vui::notify::kSelectChanged) {
        if (optionSelected(notify))
            audio.selectMagic(routed.index);
    }
    // A refused write leaves the settings as they were: the controls show them again.
    showAudio();
}

// These calls pass straight to the device.
int HeadsetPage::applyProfile() { return headset_.applyProfile(); }
void HeadsetPage::refreshUi() { headset_.refreshUi(); }
void HeadsetPage::applyLightSettings() { headset_.applyLightSettings(); }
// The mark is inverted: hiding the page turns the device's preview off.
void HeadsetPage::setHiddenMark(bool hidden) { headset_.setPreviewShown(!hidden); }

// Only the slot and the first byte reach the headset. The byte is cut to 8 bits (0x1FF becomes
// 0xFF), and the flag and screen size are ignored.
int HeadsetPage::writeConfiguration(int slot, int firstByte, int, int, int) {
    return headset_.writeConfiguration(slot, static_cast<uint8_t>(firstByte));
}

}  // namespace vizor
