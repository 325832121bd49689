/*
 * Draws a battery indicator from a power view computed elsewhere. Each named child of the
 * MpDevicePower layout is found on first use and cached, and show copies the view's fields onto
 * the children that exist.
 */
#include "app/mp_device_power_ui.h"

#include "ui/label.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"

namespace vizor {
namespace {

// The cache is filled only when the find succeeds; a missing or differently typed child stays null
// and is searched for again on the next call.
template <typename T>
T* child(vui::CControlUI* self, T*& cached, const char* name) {
    if (!cached)
        cached = dynamic_cast<T*>(vui::CPaintManagerUI::FindSubControlByName(self, QString::fromLatin1(name)));
    return cached;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

vui::CControlUI* CMpDevicePowerUI::powerLayout() { return child(this, layout_, "device_power_Layout"); }
vui::CLabelUI* CMpDevicePowerUI::valueLabel() { return child(this, value_, "device_power_value"); }
vui::CControlUI* CMpDevicePowerUI::wirelessLogo() { return child(this, wireless_, "device_wuxian_logo"); }
vui::CProgressUI* CMpDevicePowerUI::progress() { return child(this, progress_, "device_Power_progress"); }
vui::CControlUI* CMpDevicePowerUI::statusImage() { return child(this, status_, "device_power_status"); }
vui::CLabelUI* CMpDevicePowerUI::phoneType() { return child(this, phone_, "device_phone_type"); }

void CMpDevicePowerUI::show(const DevicePowerDisplay::View& view) {
    if (vui::CControlUI* layout = powerLayout())
        layout->SetVisible(view.layoutVisible);
    // An empty value text or status image in the view leaves the control's current text or image
    // as it is, rather than clearing it.
    if (vui::CLabelUI* value = valueLabel(); value && !view.valueText.empty())
        value->SetText(text(view.valueText));
    if (vui::CProgressUI* bar = progress())
        bar->SetValue(view.progress);
    if (vui::CControlUI* logo = wirelessLogo())
        logo->SetVisible(view.wirelessVisible);
    if (vui::CControlUI* status = statusImage(); status && !view.statusImage.empty())
        status->SetBkImage(text(view.statusImage));
    if (vui::CLabelUI* phone = phoneType()) {
        phone->SetVisible(view.phoneVisible);
        // The tooltip and image change only while the phone icon is shown; hiding it keeps the old
        // ones.
        if (view.phoneVisible) {
            phone->SetToolTipId(text(view.phoneTextId));
            phone->SetBkImage(text(view.phoneImage));
        }
    }
}

}  // namespace vizor
