/*
 * Connects one device's lighting to its page's lighting panel and key picture. The constructor
 * finds the panel under the page root, registers tintLights() as the device's light-frame viewer
 * (the destructor clears it again) and shows the device's state once. show() copies the effect
 * names, light type, sync flag and light records onto the panel. handle() turns panel
 * notifications into device light edits, trying the audio controls first through handleAudio().
 * tintLights() colours each visible "light_N" button from the matching frame entry.
 */
#include "app/pages/light_panel_binding.h"

#include "app/control_name.h"
#include "ui/button.h"
#include "ui/paint_manager.h"
#include "controls/device_key_button.h"
#include "controls/light_control.h"
#include "devices/usb_device.h"
#include "lighting/audio_light_edit.h"
#include "lighting/light_tables.h"

namespace vizor {
namespace {

// Looked up by name under the page root; when no light control has this name, panel_ stays null
// and show() and handle() do nothing.
constexpr const char* kPanelName = "LightControlItem";
constexpr int kLevelMaximum = 4;

// Whole-name match ignoring case, so "Deng_Light_Slider" matches "deng_light_slider"; a name that
// only starts with the wanted text does not match.
bool is(const QString& name, const char* wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; }

}  // namespace

LightPanelBinding::LightPanelBinding(CPellwickUSBDevice& device, vui::CControlUI* pageRoot)
    : device_(device), root_(pageRoot) {
    // dynamic_cast gives null when the found control is not a light control, which has the same
    // effect as no panel.
    if (root_)
        panel_ = dynamic_cast<vui::CLightControlUI*>(
            vui::CPaintManagerUI::FindSubControlByName(root_, QString::fromLatin1(kPanelName)));
    // The viewer captures this, which is why the destructor replaces it with an empty one before
    // the binding goes away.
    device_.setLightFrameViewer([this](const std::vector<uint32_t>& frame) { tintLights(frame); });
    show();
}

LightPanelBinding::~LightPanelBinding() { device_.setLightFrameViewer({}); }

void LightPanelBinding::show() {
    if (!panel_)
        return;
    // The catalogue's effects (text keys), then the user's own modes by their names: the effect
    // index is the position in this list.
    const EffectCatalogue& catalogue = device_.lightCatalogue();
    std::vector<QString> names;
    for (const std::string& n : catalogue.names())
        names.push_back(QString::fromStdString(n));
    std::vector<bool> visible = catalogue.visible();
    // Pads or cuts the catalogue's flags to one per catalogue name, so both vectors stay aligned;
    // e.g. 10 names with 8 flags leaves the last two shown.
    visible.resize(names.size(), true);
    for (const std::string& n : catalogue.userNames()) {
        names.push_back(QString::fromStdString(n));
        visible.push_back(true);
    }
    // Filling the list again only when the catalogue changed keeps the open list steady.
    if (names != shownNames_) {
        panel_->fillEffectList(names, visible, kLevelMaximum, kLevelMaximum);
        shownNames_ = names;
    }
    panel_->setLightType(device_.getLightType());
    panel_->setSyncAllowed(device_.syncPossible());
    panel_->showLightInfo(device_.getLightInfo());
    if (device_.hasAudioLight())
        panel_->showAudioLightInfo(device_.audioLightInfo());
}

bool LightPanelBinding::handle(const vui::TNotifyUI& notify) {
    if (!panel_)
        return false;
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    // Audio controls come first; handleAudio() rejects senders outside this page's panel, so those
    // fall through to the checks below.
    if (handleAudio(notify))
        return true;
    if (is(name, "light_combo_modeSelect") && type == vui::notify::kItemSelect) {
        // wParam is the chosen row, i.e. the position in show()'s list, so the user's own modes
        // come after the catalogue effects.
        device_.editLight(LightControl::effect, static_cast<long long>(notify.wParam));
    } else if (is(name, "deng_light_slider") && type == vui::notify::kValueChanged) {
        device_.editLight(LightControl::brightness, panel_->brightness());
    } else if (is(name, "deng_speed_slider") && type == vui::notify::kValueChanged) {
        device_.editLight(LightControl::speed, panel_->speed());
    } else if ((is(name, "deng_FXL_check") || is(name, "deng_FXR_check")) && type == vui::notify::kSelectChanged) {
        // The two checks act as a pair: only the one becoming selected sends an edit, left giving
        // 1 and right 0, so the deselected partner adds no second edit.
        if (notify.wParam != 0)
            device_.editLight(LightControl::direction, is(name, "deng_FXL_check") ? 1 : 0);
    } else if (is(name, "deng_7color_check") && type == vui::notify::kSelectChanged) {
        device_.editLight(LightControl::multiColour, panel_->multiColour() ? 1 : 0);
    } else if (is(name, "deng_Color_Pallet") && type == vui::notify::kColorChanged) {
        device_.editLight(LightControl::palette, panel_->paletteColour());
    } else if ((is(name, "deng_edit_R") || is(name, "deng_edit_G") || is(name, "deng_edit_B")) &&
               type == vui::notify::kKillFocus) {
        // The channel is the name's last letter, e.g. "deng_edit_g" gives 'G'.
        const char channel = name.back().toUpper().toLatin1();
        const uint8_t value = colourComponentFromText(panel_->editText(channel).toStdString());
        // The parsed value is written back, so the edit shows exactly the component that was sent.
        panel_->setEditText(channel, QString::number(value));
        const LightControl control = channel == 'R' ? LightControl::red : channel == 'G' ? LightControl::green
                                                                                           : LightControl::blue;
        device_.editLight(control, value);
    } else if (name.startsWith(QLatin1String("color_option_"), Qt::CaseInsensitive) && type == vui::notify::kClick) {
        const std::optional<SplitName> split = splitControlName(name.toStdString());
        // A name that cannot be split into a prefix and index counts as not handled.
        if (!split)
            return false;
        device_.editLight(LightControl::presetSwatch, panel_->swatchColour(split->index));
    } else if (is(name, "deng_same_mode") && type == vui::notify::kClick) {
        if (sameMode_)
            sameMode_();
    } else {
        return false;
    }
    return true;
}

bool LightPanelBinding::handleAudio(const vui::TNotifyUI& notify) {
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    // Every page has a panel of its own: an option of another page's panel (deselected with
    // its group) is not an edit of this device.
    if (!notify.pSender || !panel_->isAncestorOf(notify.pSender) || !device_.hasAudioLight())
        return false;
    if (is(name, "light_combo_audiomodeSelect") && type == vui::notify::kItemSelect) {
        device_.editAudioLight(AudioLightControl::mode, static_cast<long long>(notify.wParam));
    } else if (is(name, "audio_FgColor_check") && type == vui::notify::kSelectChanged) {
        device_.editAudioLight(AudioLightControl::editsFront, notify.wParam != 0 ? 1 : 0);
    } else if (is(name, "audio_BkColor_check") && type == vui::notify::kSelectChanged) {
        // Only the background check becoming selected sends an edit (front off); the front check
        // sends its state either way.
        if (notify.wParam != 0)
            device_.editAudioLight(AudioLightControl::editsFront, 0);
    } else if (is(name, "deng_7audiocolor_check") && type == vui::notify::kSelectChanged) {
        device_.editAudioLight(AudioLightControl::rainbow, panel_->audioRainbow() ? 1 : 0);
    } else if (is(name, "deng_audioColor_Pallet") && type == vui::notify::kColorChanged) {
        device_.editAudioLight(AudioLightControl::colour, panel_->audioPaletteColour());
    } else if ((is(name, "deng_audioedit_R") || is(name, "deng_audioedit_G") || is(name, "deng_audioedit_B")) &&
               type == vui::notify::kKillFocus) {
        const char channel = name.back().toUpper().toLatin1();
        const uint8_t value = colourComponentFromText(panel_->audioEditText(channel).toStdString());
        panel_->setAudioEditText(channel, QString::number(value));
        const AudioLightControl control = channel == 'R'   ? AudioLightControl::red
                                          : channel == 'G' ? AudioLightControl::green
                                                           : AudioLightControl::blue;
        device_.editAudioLight(control, value);
    } else if (name.startsWith(QLatin1String("audiocolor_option_"), Qt::CaseInsensitive) && type == vui::notify::kClick) {
        const std::optional<SplitName> split = splitControlName(name.toStdString());
        if (!split)
            return false;
        device_.editAudioLight(AudioLightControl::colour, panel_->audioSwatchColour(split->index));
    } else if (is(name, "Close_bkColor_btn") && type == vui::notify::kClick) {
        device_.editAudioLight(AudioLightControl::backgroundOff, 0);
    } else {
        return false;
    }
    return true;
}

void LightPanelBinding::tintLights(const std::vector<uint32_t>& frame) {
    if (!root_)
        return;
    // Frame entry i tints the button "light_i"; missing buttons and hidden ones are skipped.
    for (size_t i = 0; i < frame.size(); ++i) {
        auto* light = dynamic_cast<vui::CDeviceKeyButtonUI*>(
            vui::CPaintManagerUI::FindSubControlByName(root_, QStringLiteral("light_%1").arg(i)));
        if (!light || !light->IsVisible())
            continue;
        const Rgb c = ledColour(frame[i]);
        // The button's tint word carries red, blue, green from the low byte up.
        const uint32_t tint = static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.blue) << 8 |
                              static_cast<uint32_t>(c.green) << 16;
        light->setLight(tint, ledAlpha(frame[i]), true);
        // The button's own background carries the colour too, so the light shows whatever the
        // light picture's drawing does.
        light->SetBkColor(QColor(c.red, c.green, c.blue, ledAlpha(frame[i])));
        light->update();
    }
}

}  // namespace vizor
