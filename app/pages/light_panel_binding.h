#pragma once
// Binds a device's lighting to its page: the lighting panel shows the device's light record
// and turns its controls' notifications into the device's light edits, and the picture's light
// buttons are tinted with the device's LED frame; its audio page edits the device's audio light
// record. The device pages use it.
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "ui/ui_defs.h"
#include "controls/light_control.h"

namespace vizor {

class CPellwickUSBDevice;

class LightPanelBinding {
public:
    // `pageRoot` holds the panel ("LightControlItem") and the picture's "light_N" buttons.
    LightPanelBinding(CPellwickUSBDevice& device, vui::CControlUI* pageRoot);
    ~LightPanelBinding();
    LightPanelBinding(const LightPanelBinding&) = delete;
    LightPanelBinding& operator=(const LightPanelBinding&) = delete;

    // The device's effect list, light type, sync-allowed flag and record on the panel.
    void show();
    // A notification of the lighting area; true when it was one of the panel's controls.
    bool handle(const vui::TNotifyUI& notify);
    // What the same-mode button does (the device list owns the other devices).
    void setSameModeHandler(std::function<void()> handler) { sameMode_ = std::move(handler); }
    vui::CLightControlUI* panel() const { return panel_.data(); }
    // Tints the light buttons with a frame (the device's viewer calls it).
    void tintLights(const std::vector<uint32_t>& frame);

private:
    // The audio page's controls (devices with an audio effect).
    bool handleAudio(const vui::TNotifyUI& notify);

    CPellwickUSBDevice& device_;
    QPointer<vui::CControlUI> root_;
    QPointer<vui::CLightControlUI> panel_;
    std::vector<QString> shownNames_;
    std::function<void()> sameMode_;
};

}  // namespace vizor
