#pragma once
// The mouse page: maps the page's controls to the mouse's edits and shows the mouse's working
// state. It holds no settings of its own and builds no packet: every edit goes to the device
// object (devices/mouse_device.h), which stores, saves and writes it.

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/device_page.h"
#include "devices/mouse_device.h"
#include "app/pages/light_panel_binding.h"
#include "app/pages/page_dialogs.h"

namespace vui {
class CPaintManagerUI;
}

namespace vizor {
class CKeySetControlUI;
class CMacroControlUI;
class CShootControlUI;
class CDeviceProfileUI;
}

namespace vizor {

class MousePage : public DevicePage {
public:
    static constexpr const char* kLayout = "XML\\DeviceXml\\mousedevice.xml";
    static constexpr const char* kPanelClass = "PellwickMouseDevice";
    static constexpr const char* kRootName = "mouse_device_seting_layout";

    // Asks for a stage colour, starting from `current`; nothing when the user cancelled.
    using ColourPicker = std::function<std::optional<QColor>(const QColor& current)>;

    // Builds the page from its layout for the window of `pm`; null when the layout is missing.
    static std::unique_ptr<MousePage> create(CPellwickMouseDevice& mouse, vui::CPaintManagerUI& pm,
                                             vui::IDialogBuilderCallback* builderFallback = nullptr);
    ~MousePage() override;
    MousePage(const MousePage&) = delete;
    MousePage& operator=(const MousePage&) = delete;

    DeviceKind deviceKind() const override { return DeviceKind::mouseWired; }
    vui::CControlUI* pageControl() override { return root_; }
    void handleNotification(const RoutedNotification& routed) override;

    int applyProfile() override;
    void refreshUi() override;
    int writeConfiguration(int slot, int firstByte, int flag, int screenWidth, int screenHeight) override;
    void setApplicationActive(bool active) override;
    void setLightControl(bool enabled) override;
    void setHiddenMark(bool hidden) override;
    LightPanelBinding& lighting() { return *lighting_; }

    // The palette dialog unless replaced (tests).
    void setColourPicker(ColourPicker picker) { picker_ = std::move(picker); }
    // What the user is told about the profile files (a damaged list kept aside, "profile not
    // saved: <reason>"): the message box unless replaced (tests).
    using MessageSink = PageDialogs::MessageSink;
    void setMessageSink(MessageSink sink) { dialogs_.setMessageSink(std::move(sink)); }
    // The dialogs of the panels: a confirmation by text id (true: yes) and a file to open or to
    // write (empty: cancelled). Message boxes and file dialogs unless replaced (tests).
    using Confirm = PageDialogs::Confirm;
    using ChooseFile = PageDialogs::ChooseFile;
    void setDialogs(Confirm confirm, ChooseFile chooseFile) { dialogs_.setDialogs(std::move(confirm), std::move(chooseFile)); }
    // Key capture of the key panel's key text (the main window's hook, on its focus).
    void setKeyCapture(bool on) override;
    // Menu items of the macro editor's menu.
    void menuCommand(const QString& item) override;
    // The system sleeps (true) or woke up: recorded events in between are dropped.
    void setSuspended(bool suspended) override;
    void relabelKeys() override;
    CKeySetControlUI* keyPanel() const { return keyPanel_.get(); }
    CMacroControlUI* macroEditor() const { return macroEditor_.get(); }
    CShootControlUI* recoilEditor() const { return recoilEditor_.get(); }
    CDeviceProfileUI* profilePanel() const { return profilePanel_.get(); }
    // Draws the mouse's working state on the controls (without raising notifications).
    void showState();
    CPellwickMouseDevice& mouse() const { return mouse_; }
    // A control of the page by name, looked up on first use and kept.
    vui::CControlUI* control(const QString& name);

private:
    MousePage(CPellwickMouseDevice& mouse, vui::CControlUI* root);

    void applySliderRanges();
    void onMouseEdit(const RoutedNotification& routed);
    bool onStageEdit(const QString& type, const QString& prefix, int stage, const vui::TNotifyUI& notify);
    bool onSettingEdit(const QString& type, const QString& name, const QString& prefix, int index,
                       const vui::TNotifyUI& notify);
    void confirmDpiBox(int stage, const QString& text);
    void showSliderValue(const QString& sliderName, int value);
    void pickStageColour(int stage);
    // Whether the last rubber band on the picture crossed every light position.
    bool everyLightSelected();
    void showStage(int stage);
    // Tells the user, once each, of notices and failed saves of the mouse's profile.
    void tellProfileProblems();
    void showSettings();
    // The profile combo follows the store; the selected button's assignment is named.
    void showProfilesAndKeys();
    // Timer 1055 fired after the last pick in the profile combo: 4.3's switch.
    void switchToPickedProfile();
    // "key_butt_prosave": the used macros, then the key table.
    void downloadKeys();
    void tellKeyDownload(const CPellwickMouseDevice::KeyDownload& result);
    void buildPanels();
    // The selected button's pair on the key panel and its name under the picture.
    void showSelectedKey();
    void onKeyPanel(const vui::TNotifyUI& notify);
    void resetDevice(bool all);

    CPellwickMouseDevice& mouse_;
    QPointer<vui::CControlUI> root_;
    PageDialogs dialogs_;
    QHash<QString, QPointer<vui::CControlUI>> controls_;
    ColourPicker picker_;
    bool paletteOpen_ = false;
    int listener_ = 0;
    int toldSaveFailures_ = 0;
    int profileSwitches_ = 0;
    std::unique_ptr<LightPanelBinding> lighting_;
    std::unique_ptr<CKeySetControlUI> keyPanel_;
    int panelKey_ = -1;  // the button the key panel shows
    std::unique_ptr<CMacroControlUI> macroEditor_;
    std::unique_ptr<CShootControlUI> recoilEditor_;
    std::unique_ptr<CDeviceProfileUI> profilePanel_;

public:
    // How many profile switches the page ran (tests: three quick picks switch once).
    int profileSwitches() const { return profileSwitches_; }
};

}  // namespace vizor
