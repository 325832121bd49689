#pragma once
// The keyboard page: the keyboard's picture (key buttons over the key lights), the profile
// sub-panel and four function tabs (lighting, key assignment, macros, the keyboard's settings).
// It maps the controls to the keyboard's edits and shows its working state; every edit goes to
// the device object (devices/keyboard_device.h), which stores, saves and writes it.

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "app/device_page.h"
#include "app/pages/light_panel_binding.h"
#include "app/pages/page_dialogs.h"
#include "app/pages/panel_controls.h"

namespace vui {
class CPaintManagerUI;
class IDialogBuilderCallback;
}  // namespace vui

namespace vizor {

class CPellwickKeyboardDevice;
class CKeySetControlUI;
class CMacroControlUI;
class CDeviceProfileUI;

class KeyboardPage : public DevicePage {
public:
    static constexpr const char* kLayout = "XML\\DeviceXml\\keyboarddevice.xml";
    static constexpr const char* kPanelClass = "PellwickKeyboardDevice";
    static constexpr const char* kRootName = "keyboard_device_key_light";

    // Builds the page from its layout for the window of `pm`; null when the layout is missing.
    static std::unique_ptr<KeyboardPage> create(CPellwickKeyboardDevice& keyboard, vui::CPaintManagerUI& pm,
                                                vui::IDialogBuilderCallback* builderFallback = nullptr);
    ~KeyboardPage() override;
    KeyboardPage(const KeyboardPage&) = delete;
    KeyboardPage& operator=(const KeyboardPage&) = delete;

    DeviceKind deviceKind() const override { return DeviceKind::keyboardWired; }
    vui::CControlUI* pageControl() override { return root_; }
    void handleNotification(const RoutedNotification& routed) override;
    int applyProfile() override;
    void refreshUi() override;
    int writeConfiguration(int slot, int firstByte, int flag, int screenWidth, int screenHeight) override;
    void applyLightSettings() override;
    void setApplicationActive(bool active) override;
    void setLightControl(bool enabled) override;
    void setHiddenMark(bool hidden) override;
    void relabelKeys() override;
    void setKeyCapture(bool on) override;
    void menuCommand(const QString& item) override;
    void setSuspended(bool suspended) override;

    // What the user is told (message boxes unless replaced: tests).
    using MessageSink = PageDialogs::MessageSink;
    void setMessageSink(MessageSink sink) { dialogs_.setMessageSink(std::move(sink)); }
    using Confirm = PageDialogs::Confirm;
    using ChooseFile = PageDialogs::ChooseFile;
    void setDialogs(Confirm confirm, ChooseFile chooseFile) { dialogs_.setDialogs(std::move(confirm), std::move(chooseFile)); }

    // The UI key whose assignment the key panel shows, -1 before any is picked.
    int selectedKey() const { return selectedKey_; }
    // Draws the keyboard's working state on the controls (without raising notifications).
    void showState();
    LightPanelBinding& lighting() { return *lighting_; }
    CKeySetControlUI* keyPanel() const { return keyPanel_.get(); }
    CMacroControlUI* macroEditor() const { return macroEditor_.get(); }
    CDeviceProfileUI* profilePanel() const { return profilePanel_.get(); }
    CPellwickKeyboardDevice& keyboard() const { return keyboard_; }
    // A control of the page by name, looked up on first use and kept.
    vui::CControlUI* control(const QString& name);

private:
    KeyboardPage(CPellwickKeyboardDevice& keyboard, vui::CControlUI* root);

    void buildPanels();
    void labelKeyCaps();
    void onSettingEdit(const vui::TNotifyUI& notify);
    // The custom effect's own controls; false when the notification is the shared panel's.
    bool onCustomLight(const vui::TNotifyUI& notify);
    void onFunctionTab(const vui::TNotifyUI& notify);
    void selectKey(int uiKey);
    void onKeyPanel(const vui::TNotifyUI& notify);
    void downloadKeys();
    void switchToPickedProfile();
    void showSettings();
    void showSelectedKey();
    void showKeyMarks();
    // While the custom effect is shown a click on the picture colours a key (its light button
    // takes the click); otherwise it picks the key for assignment.
    void showPictureMode();
    void selectTab(int tab);
    void tellMessageId(const std::string& messageId, int count);
    void resetDevice(bool all);

    CPellwickKeyboardDevice& keyboard_;
    QPointer<vui::CControlUI> root_;
    PageDialogs dialogs_;
    PanelControls c_;
    std::unique_ptr<LightPanelBinding> lighting_;
    std::unique_ptr<CKeySetControlUI> keyPanel_;
    std::unique_ptr<CMacroControlUI> macroEditor_;
    std::unique_ptr<CDeviceProfileUI> profilePanel_;
    int listener_ = 0;
    int selectedKey_ = -1;
    int panelKey_ = -1;  // the key the key panel shows
    bool pictureColours_ = false;
};

}  // namespace vizor
