#pragma once
// The mouse pad page: the pad's picture with its 15 light positions, the profile sub-panel and
// the lighting panel. Every edit goes to the pad's device object, which stores, saves and writes.
#include <QPointer>

#include <functional>
#include <memory>

#include "app/device_page.h"
#include "app/pages/light_panel_binding.h"

namespace vui {
class CComboUI;
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace vui

namespace vizor {

class CPellwickMousePadDevice;

class MousePadPage : public DevicePage {
public:
    static constexpr const char* kLayout = "XML\\DeviceXml\\mousepaddevice.xml";
    static constexpr const char* kPanelClass = "PellwickMousePadDevice";
    static constexpr const char* kRootName = "mousepad_device_key_light";

    static std::unique_ptr<MousePadPage> create(CPellwickMousePadDevice& pad, vui::CPaintManagerUI& pm,
                                                vui::IDialogBuilderCallback* builderFallback = nullptr);
    ~MousePadPage() override;
    MousePadPage(const MousePadPage&) = delete;
    MousePadPage& operator=(const MousePadPage&) = delete;

    DeviceKind deviceKind() const override { return DeviceKind::mousePad; }
    vui::CControlUI* pageControl() override { return root_; }
    void handleNotification(const RoutedNotification& routed) override;
    int applyProfile() override;
    void refreshUi() override;
    int writeConfiguration(int slot, int firstByte, int flag, int screenWidth, int screenHeight) override;
    void applyLightSettings() override;
    void setHiddenMark(bool hidden) override;

    void setSameModeHandler(std::function<void()> handler) { lighting_->setSameModeHandler(std::move(handler)); }
    LightPanelBinding& lighting() { return *lighting_; }
    CPellwickMousePadDevice& pad() const { return pad_; }

private:
    MousePadPage(CPellwickMousePadDevice& pad, vui::CControlUI* root);
    vui::CComboUI* profileCombo() const;
    void showProfiles();
    // Timer 1055 after a pick in the profile list: the pad loads, shows and writes that profile.
    void switchToPickedProfile();

    CPellwickMousePadDevice& pad_;
    QPointer<vui::CControlUI> root_;
    std::unique_ptr<LightPanelBinding> lighting_;
    int listener_ = 0;
};

}  // namespace vizor
