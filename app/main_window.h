#pragma once
// CMainWnd: the application's only top-level window. It owns the device pages, the child windows,
// the tray icon and the worker threads, receives every notification of its controls and routes
// it by control name (route_table.h) to the selected device page or handles it itself.

#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/device_page.h"
#include "app/instance_protocol.h"
#include "app/language_settings.h"
#include "app/language_texts.h"
#include "app/main_window_hooks.h"
#include "app/skin_change.h"
#include "app/worker_table.h"
#include "ui/tray_icon.h"
#include "ui/window_impl.h"

namespace vui {
class CMenuWnd;
}

namespace vizor {

class CAboutWnd;
class SessionWatcher;
class SingleInstance;

// Messages the application's own parts send the main window (HandleMessage).
namespace appmsg {
constexpr std::uint32_t kKeyCapture = vui::uimsg::kUser + 30;  // wParam 1 start, 0 end
constexpr std::uint32_t kShowSettingProgress = 0x0C00;
constexpr std::uint32_t kLanguageChanged = 0x0C11;
constexpr std::uint32_t kSlotBound = 0x0C12;
constexpr std::uint32_t kSlotLost = 0x0C13;
constexpr std::uint32_t kOpenSettings = 0x0C15;
constexpr std::uint32_t kClearUpdateMark = 0x0C16;
constexpr std::uint32_t kLinkState = 0x0D03;
constexpr std::uint32_t kUiDpiNotice = 1224;
constexpr std::uint32_t kRefitAfterDisplayChange = vui::uimsg::kUser + 0x300;
}  // namespace appmsg

// Timers of the main window.
namespace mainTimer {
constexpr int kShowWindow = 1011;
constexpr int kTrayMenu = 1032;
constexpr int kProfileSwitch = 1055;
constexpr int kGameLight = 1066;
}  // namespace mainTimer

struct MainWindowConfig {
    QString dataDir;                      // skin, languages, DefaultData, Font
    std::filesystem::path settingsFile;   // the saved language
    SingleInstance* instance = nullptr;   // where the named messages arrive and go out
    bool startHidden = false;             // started with the session: stay in the tray until asked
};

class CMainWnd : public vui::WindowImplBase {
public:
    // The login manager's sleep and wake signals (the devices follow them too).
    SessionWatcher* sessionWatcher() const { return session_; }
    explicit CMainWnd(MainWindowConfig config);
    ~CMainWnd() override;

    QString GetSkinFile() const override { return QStringLiteral("XML_MAIN"); }
    QString GetWindowClassName() const override { return QStringLiteral("MainWnd"); }
    void InitWindow() override;
    void Notify(vui::TNotifyUI& msg) override;
    vui::CControlUI* CreateControl(const QString& className) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;

    // A named message from another process (or a test).
    void onInstanceMessage(const InstanceMessage& message, quintptr connection = 0);

    // Device pages, added and removed by the device manager. The window does not own them.
    void addPage(DevicePage* page);
    void removePage(DevicePage* page);
    void selectPage(DevicePage* page);
    DevicePage* selectedPage() const { return selected_; }
    const std::vector<DevicePage*>& pages() const { return pages_; }

    MainWindowHooks& hooks() { return hooks_; }
    WorkerTable& workers() { return workers_; }

    // Language (Language.config under the data folder's "languages").
    int savedLanguageIndex() const;
    void applyLanguage(int index);
    void setUiFont(const QString& face);
    int languageIndex() const { return languageIndex_; }
    const std::vector<LanguageEntry>& languages() const { return languages_; }

    // Lays the window out for its monitor (96 or 144 DPI) and centres it; visibility is kept.
    void fitWindow();
    // Shows, restores and raises the window, as the tray's show command does.
    void showFromTray();
    int dpi() const { return dpi_; }

    void showTrayMenu();
    void onTrayLeftClick();
    void closeChildWindows();
    void hideToTray();
    // Whether a hidden window could be brought back from a tray icon.
    bool trayAvailable() const;
    // Closing without a tray: the window goes to the task bar instead of out of reach.
    void minimiseForLackOfTray();
    void openAboutWindow();
    void openSkinWindow(vui::CControlUI* skinButton);
    // The skin window's choice: a colour clears the picture, a picture clears the colour.
    void applySkinChange(const SkinChange& change);

    bool lightControlEnabled() const { return lightControlEnabled_ != 0; }
    void setLightControl(bool enabled);
    bool systemAwake() const { return systemAwake_; }
    bool windowActive() const { return windowActive_; }

private:
    void onWindowInit();
    void routeNotification(vui::TNotifyUI& msg);
    void runShellAction(ShellAction action, vui::TNotifyUI& msg, int index);
    void onTimer(int id);
    void onMenuCommand(const QString& name);
    void onGameEvent(InstanceMessageKind kind, std::intptr_t wParam, std::intptr_t lParam);
    void setApplicationActive(bool active);
    void announceLightControl();
    void stopEverything();
    vui::CControlUI* buildFromLayout(const QString& file);
    QString languagesDir() const;

    MainWindowConfig config_;
    LanguageSettings languageSettings_;
    std::vector<LanguageEntry> languages_;
    LanguageTexts pageTexts_;
    MainWindowHooks hooks_;

    std::vector<DevicePage*> pages_;
    DevicePage* selected_ = nullptr;
    // Whether the pages count as hidden (window in the tray): a page added later takes it too,
    // so a device that joins while the window is hidden runs no preview.
    bool pagesHidden_ = false;
    void markPagesHidden(bool hidden);
    // A minimised window shows nothing either: its pages rest like pages in the tray.
    void changeEvent(QEvent* event) override;

    int lightControlEnabled_ = 1;
    int languageIndex_ = -1;
    int dpi_ = 96;
    int displayChanged_ = 0;
    bool windowActive_ = false;
    bool hover_ = false;
    bool systemAwake_ = true;
    int screenWidth_ = 0;
    int screenHeight_ = 0;

    QPointer<CAboutWnd> about_;
    QPointer<QWidget> settings_;
    QPointer<vui::CMenuWnd> menu_;
    vui::CTrayIcon tray_;
    SessionWatcher* session_ = nullptr;
    WorkerTable workers_;
    bool stopped_ = false;
};

}  // namespace vizor
