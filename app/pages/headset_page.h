#pragma once
// The headset page: the headset's picture with its 13 lights, the profile sub-panel and three
// function tabs: the lighting panel, the equaliser and microphone panel (CVoice6533ControlUI)
// and the voice-effect panel (CMagicControlUI). Light edits go to the device object, audio
// edits to its audio object (written to the chip, then stored in the profile).
#include <QPointer>

#include <memory>

#include "app/device_page.h"
#include "app/pages/light_panel_binding.h"
#include "controls/magic_control.h"
#include "controls/voice6533_control.h"

namespace vui {
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace vui

namespace vizor {

class CPellwickDU6533Device;

class HeadsetPage : public DevicePage {
public:
    static constexpr const char* kLayout = "XML\\DeviceXml\\du6533device.xml";
    static constexpr const char* kPanelClass = "PellwickDU6533Device";
    static constexpr const char* kFunctionTabs = "du6533_function_tab";

    static std::unique_ptr<HeadsetPage> create(CPellwickDU6533Device& headset, vui::CPaintManagerUI& pm,
                                               vui::IDialogBuilderCallback* builderFallback = nullptr);
    ~HeadsetPage() override;
    HeadsetPage(const HeadsetPage&) = delete;
    HeadsetPage& operator=(const HeadsetPage&) = delete;

    DeviceKind deviceKind() const override { return DeviceKind::headset; }
    vui::CControlUI* pageControl() override { return root_; }
    void handleNotification(const RoutedNotification& routed) override;
    int applyProfile() override;
    void refreshUi() override;
    int writeConfiguration(int slot, int firstByte, int flag, int screenWidth, int screenHeight) override;
    void applyLightSettings() override;
    void setHiddenMark(bool hidden) override;

    // Shows the audio settings as the headset's audio object holds them.
    void showAudio();
    LightPanelBinding& lighting() { return *lighting_; }
    vui::CVoice6533ControlUI* voicePanel() const { return voice_.data(); }
    vui::CMagicControlUI* magicPanel() const { return magic_.data(); }

private:
    HeadsetPage(CPellwickDU6533Device& headset, vui::CControlUI* root);
    void onAudioEdit(const RoutedNotification& routed);
    void showMessageId(const QString& textId);

    CPellwickDU6533Device& headset_;
    QPointer<vui::CControlUI> root_;
    QPointer<vui::CVoice6533ControlUI> voice_;
    QPointer<vui::CMagicControlUI> magic_;
    std::unique_ptr<LightPanelBinding> lighting_;
    int listener_ = 0;
};

}  // namespace vizor
