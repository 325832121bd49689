#pragma once
// CMpDevicePowerUI ("MpDevicePower"): a device's battery indicator. It draws what the device's
// power display (devices/device_power_display.h) computed from the last status block.

#include "ui/container.h"
#include "devices/device_power_display.h"

namespace vui {
class CLabelUI;
class CProgressUI;
}  // namespace vui

namespace vizor {

class CMpDevicePowerUI : public vui::CHorizontalLayoutUI {
public:
    static constexpr const char* kClassName = "MpDevicePower";
    static constexpr const char* kLayout = "XML\\CustomControlXML\\MpDevicePower.xml";

    QString GetClass() const override { return QString::fromLatin1(kClassName); }

    void show(const DevicePowerDisplay::View& view);

    // The children, looked up by name on first use (null when the layout lacks them).
    vui::CControlUI* powerLayout();
    vui::CLabelUI* valueLabel();
    vui::CControlUI* wirelessLogo();
    vui::CProgressUI* progress();
    vui::CControlUI* statusImage();
    vui::CLabelUI* phoneType();

private:
    vui::CControlUI* layout_ = nullptr;
    vui::CLabelUI* value_ = nullptr;
    vui::CControlUI* wireless_ = nullptr;
    vui::CProgressUI* progress_ = nullptr;
    vui::CControlUI* status_ = nullptr;
    vui::CLabelUI* phone_ = nullptr;
};

}  // namespace vizor
