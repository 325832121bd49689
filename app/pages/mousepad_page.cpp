/*
 * Connects the mouse pad's page to its device object. create builds the layout and the page. The
 * constructor wires the lighting panel and a change listener that redraws the lighting and the
 * profile list on state changes. handleNotification routes the lighting area to the binding and
 * the profile combo's timer to a profile switch. The other overrides forward to the pad, and the
 * destructor removes the listener.
 */
#include "app/pages/mousepad_page.h"

#include "app/pages/device_panel_control.h"
#include "app/pages/profile_combo.h"
#include "ui/combo.h"
#include "ui/paint_manager.h"
#include "devices/mousepad_device.h"

namespace vizor {

// Null when buildDevicePage finds no layout, so callers must check; `new` is used because the
// constructor is private, which make_unique cannot reach.
std::unique_ptr<MousePadPage> MousePadPage::create(CPellwickMousePadDevice& pad, vui::CPaintManagerUI& pm,
                                                   vui::IDialogBuilderCallback* builderFallback) {
    vui::CControlUI* root =
        buildDevicePage(QString::fromLatin1(kLayout), QString::fromLatin1(kPanelClass), pm, builderFallback);
    if (!root)
        return nullptr;
    return std::unique_ptr<MousePadPage>(new MousePadPage(pad, root));
}

MousePadPage::MousePadPage(CPellwickMousePadDevice& pad, vui::CControlUI* root)
    : pad_(pad), root_(root), lighting_(std::make_unique<LightPanelBinding>(pad, root)) {
    // The id is kept for the destructor; the lambda captures this, so it must be removed before
    // the page goes. Only DeviceChange::state redraws, and other changes are ignored.
    listener_ = pad_.addChangeListener([this](DeviceChange change) {
        if (change == DeviceChange::state) {
            lighting_->show();
            showProfiles();
        }
    });
    // Draws the store's names once here so the list is filled before any change is reported.
    showProfiles();
}

// Null once root_ is destroyed (QPointer) or when the found control is no combo.
vui::CComboUI* MousePadPage::profileCombo() const {
    // Looked up in this page: the mouse page has a list of the same name.
    return root_ ? dynamic_cast<vui::CComboUI*>(
                       vui::CPaintManagerUI::FindSubControlByName(root_, QStringLiteral("device_profile_combo")))
                 : nullptr;
}

// Does nothing while either the combo or the pad's store is missing.
void MousePadPage::showProfiles() {
    vui::CComboUI* combo = profileCombo();
    ProfileStore* store = pad_.profile().store();
    if (combo && store)
        showProfileNames(*combo, *store);
}

void MousePadPage::switchToPickedProfile() {
    vui::CComboUI* combo = profileCombo();
    ProfileStore* store = pad_.profile().store();
    if (!combo || !store)
        return;
    const int picked = combo->GetCurSel();
    // No selection (-1) or an index past the names is ignored: with two names, pick 2 does
    // nothing.
    if (picked < 0 || static_cast<size_t>(picked) >= store->names().size())
        return;
    pad_.pickProfile(store->names()[static_cast<size_t>(picked)]);
}

MousePadPage::~MousePadPage() { pad_.removeChangeListener(listener_); }

// Other areas, and other timers in the profile area, are dropped.
void MousePadPage::handleNotification(const RoutedNotification& routed) {
    if (routed.area == RouteArea::lighting)
        lighting_->handle(routed.notify);
    else if (routed.area == RouteArea::profileCommands && routed.notify.sType == vui::notify::kTimer &&
             routed.notify.sSenderName == QLatin1String("device_profile_combo"))
        switchToPickedProfile();
}

int MousePadPage::applyProfile() { return pad_.applyProfile(); }
void MousePadPage::refreshUi() { pad_.refreshUi(); }
void MousePadPage::applyLightSettings() { pad_.applyLightSettings(); }
// The flag is inverted: hidden true turns the preview off.
void MousePadPage::setHiddenMark(bool hidden) { pad_.setPreviewShown(!hidden); }

// The flag and screen size are unused; firstByte keeps only its low 8 bits, so 0x1FF is sent as
// 0xFF.
int MousePadPage::writeConfiguration(int slot, int firstByte, int, int, int) {
    return pad_.writeConfiguration(slot, static_cast<uint8_t>(firstByte));
}

}  // namespace vizor
