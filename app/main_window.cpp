/*
 * Owns the tray icon, the list of device pages and the light-control state, and routes everything
 * that reaches the window to them. Instance-socket messages arrive through
 * SingleInstance::received and go to onInstanceMessage. Window and application messages go through
 * HandleMessage, and delayed work runs as one-shot timers in onTimer. Device-specific behaviour is
 * reached only through hooks_, each checked before use. Suspend and resume flip systemAwake_,
 * which blocks game events and key capture while the system sleeps.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include "app/about_window.h"
#include "app/app_paths.h"
#include "app/ui_scale.h"
#include "app/main_window_builder.h"
#include "app/session_watcher.h"
#include "app/single_instance.h"
#include "app/test_tool_block.h"
#include "ui/container.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/menu_wnd.h"
#include "ui/resource_manager.h"
#include "logging/log.h"

namespace vizor {

CMainWnd::CMainWnd(MainWindowConfig config)
    : config_(std::move(config)), languageSettings_(config_.settingsFile) {
    languages_ = readLanguageList((languagesDir() + QStringLiteral("/Language.config")).toStdString());
    session_ = new SessionWatcher(this);
    // On suspend every page loses light control; resume restores the state last chosen rather than
    // simply switching it on.
    QObject::connect(session_, &SessionWatcher::suspending, this, [this] {
        systemAwake_ = false;
        for (DevicePage* page : pages_) {
            page->setLightControl(false);
        }
    });
    QObject::connect(session_, &SessionWatcher::resumed, this, [this] {
        systemAwake_ = true;
        for (DevicePage* page : pages_) {
            page->setLightControl(lightControlEnabled());
        }
    });
    if (config_.instance) {
        QObject::connect(config_.instance, &SingleInstance::received, this,
                         [this](const InstanceMessage& message, quintptr connection) {
                             onInstanceMessage(message, connection);
                         });
    }
}

CMainWnd::~CMainWnd() {
    // stopEverything acts only once, so calling it here after kDestroy has already stopped
    // everything does nothing more.
    stopEverything();
    // The resource manager outlives the window: it must not keep asking our texts.
    vui::CResourceManager::Instance().SetTextQueryInterface(nullptr);
}

QString CMainWnd::languagesDir() const {
    return config_.dataDir + QStringLiteral("/languages");
}

void CMainWnd::InitWindow() {
    logging::text("InitWindow");
    vui::CResourceManager& resources = vui::CResourceManager::Instance();
    // Page texts answer the ids the language file lacks; the destructor clears this pointer again.
    resources.SetTextQueryInterface(&pageTexts_);
    resources.SetLanguagePath(languagesDir());
    resources.LoadLanguage(QStringLiteral("lan_cn.xml"));
    // The skin's icon 107, or our own logo while the skin has none.
    const QString icon = QFileInfo::exists(resources.ResolvePath(QStringLiteral("ICON_107")))
                             ? QStringLiteral("ICON_107")
                             : QStringLiteral("shell/logo.svg");
    SetIcon(icon);
    tray_.CreateTrayIcon(this, icon, QString::fromUtf8(kAppTitle));
}

void CMainWnd::onWindowInit() {
    // Listeners learn the initial light state as soon as the window is set up.
    announceLightControl();
    applyLanguage(savedLanguageIndex());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenWidth_ = screen->geometry().width();
        screenHeight_ = screen->geometry().height();
    }
    // Kept hidden here; the kShowWindow timer fits the window 100 ms later and then shows it or
    // keeps it in the tray.
    ShowWindow(false);
    SetTimer(mainTimer::kShowWindow, 100);
}

vui::CControlUI* CMainWnd::CreateControl(const QString& className) {
    // Device panels come only from the createPanel hook; without it such a class yields nullptr.
    if (isDevicePanelClass(className)) {
        return hooks_.createPanel ? hooks_.createPanel(className) : nullptr;
    }
    const QString layout = containerLayoutFor(className);
    if (!layout.isEmpty()) {
        return buildFromLayout(layout);
    }
    return vui::CControlFactory::GetInstance()->CreateControl(className);
}

vui::CControlUI* CMainWnd::buildFromLayout(const QString& file) {
    vui::CDialogBuilder builder;
    return builder.Create(file, this, &GetPaintManager());
}

void CMainWnd::onInstanceMessage(const InstanceMessage& message, quintptr connection) {
    switch (message.kind) {
        case InstanceMessageKind::instance:
            // Logs the kind and both parameters in hexadecimal.
            logging::text(QStringLiteral("软件标示 %1，%2d%3d")
                                .arg(static_cast<int>(message.kind))
                                .arg(static_cast<qulonglong>(message.wParam), 0, 16)
                                .arg(static_cast<qulonglong>(message.lParam), 0, 16)
                                .toStdString());
            // lParam 1 from a second start marks the pages active and brings the window up; 0 only
            // marks them inactive.
            setApplicationActive(message.lParam != 0);
            // A second start: the user wants to see the window, wherever it is.
            if (message.lParam != 0) {
                showFromTray();
            }
            break;
        case InstanceMessageKind::settingsRelay:
            // Relayed only once a settings window was opened through the hook, that is, while
            // settings_ is set.
            if (settings_ && hooks_.settingsRelay) {
                hooks_.settingsRelay(static_cast<std::intptr_t>(message.wParam),
                                     static_cast<std::intptr_t>(message.lParam));
            }
            break;
        case InstanceMessageKind::lightControlRequest:
            // Only (1, 0) and (1, 1) switch control; any other pair is ignored.
            if (message.wParam == 1 && (message.lParam == 0 || message.lParam == 1)) {
                setLightControl(message.lParam == 1);
            }
            break;
        case InstanceMessageKind::testToolQuery:
            // Connection 0 has nowhere to reply to. The reply carries the window id as wParam and
            // the device table block as payload.
            if (config_.instance && connection != 0) {
                config_.instance->reply(connection, {InstanceMessageKind::testToolReply,
                                                     static_cast<int64_t>(winId()), 0, buildTestToolBlock()});
            }
            break;
        case InstanceMessageKind::gameStart:
        case InstanceMessageKind::gameEnd:
        case InstanceMessageKind::gameKill:
        case InstanceMessageKind::gameDeath:
            onGameEvent(message.kind, static_cast<std::intptr_t>(message.wParam),
                        static_cast<std::intptr_t>(message.lParam));
            break;
        default:
            break;  // our own announcements and replies are not for us
    }
}

void CMainWnd::onGameEvent(InstanceMessageKind, std::intptr_t wParam, std::intptr_t lParam) {
    if (!systemAwake_) {
        return;
    }
    // Only wParam 0 to 2 changes the selected page's light, passing lParam on to the page.
    if (selected_ && wParam >= 0 && wParam <= 2) {
        selected_->showGameLight(static_cast<int>(lParam));
    }
    // The kGameLight timer fires after 5 s and returns the selected page to its own light, even
    // when no game light was shown.
    SetTimer(mainTimer::kGameLight, 5000);
}

std::intptr_t CMainWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) {
    // Defaults to handled; only kClose and unlisted messages fall through to the base handling.
    handled = true;
    switch (msg) {
        case vui::uimsg::kActivate:
            windowActive_ = wParam != 0;
            setApplicationActive(windowActive_);
            return 0;
        case vui::uimsg::kMouseHover:
        case vui::uimsg::kMouseLeave:
            hover_ = msg == vui::uimsg::kMouseHover;
            logging::text(hover_ ? "鼠标移入" : "鼠标移出");
            setApplicationActive(hover_);
            return 0;
        case vui::uimsg::kClose:
            tray_.DeleteTrayIcon();
            // Left unhandled so the window closes and is destroyed, which then reaches kDestroy.
            handled = false;  // the window closes and is destroyed
            return 0;
        case vui::uimsg::kDestroy:
            logging::text("退出测试");
            stopEverything();
            // The application does not quit when its last window closes, so the quit is posted
            // here explicitly.
            QApplication::postEvent(qApp, new QEvent(QEvent::Quit));
            return 0;
        case vui::uimsg::kDpiChanged: {
            // Only the low 16 bits hold the DPI: wParam 0x00900090 gives 144 before checkedDpi.
            const int newDpi = checkedDpi(static_cast<int>(wParam & 0xFFFF));
            GetPaintManager().SetDPI(newDpi);
            GetPaintManager().ResetDPIAssets();
            CenterWindow();
            GetPaintManager().NeedUpdate();
            logging::text("界面 DPI 发生变化");
            return 0;
        }
        case vui::uimsg::kDisplayChange:
            logging::text("显示器分辨率发生变化");
            // The flag collapses several posted refits into one: the first clears it, and later
            // ones do nothing.
            displayChanged_ = 1;
            // The size may not change with the display; refit from the loop in any case.
            PostMessage(appmsg::kRefitAfterDisplayChange);
            return 0;
        case appmsg::kRefitAfterDisplayChange:
            if (displayChanged_) {
                displayChanged_ = 0;
                fitWindow();
            }
            return 0;
        case vui::uimsg::kTrayCallback:
            if (lParam == vui::uimsg::kLButtonUp) {
                onTrayLeftClick();
            } else if (lParam == vui::uimsg::kRButtonUp) {
                // The tray menu opens 10 ms later from the timer rather than inside the callback.
                SetTimer(mainTimer::kTrayMenu, 10);
            }
            return 0;
        case vui::uimsg::kMenuCommand:
            // wParam carries a pointer to the menu command; a null one is ignored.
            if (const auto* command = reinterpret_cast<const vui::MenuCmd*>(wParam)) {
                onMenuCommand(command->name);
            }
            return 0;
        case vui::uimsg::kTimer:
            onTimer(static_cast<int>(wParam));
            return 0;
        case appmsg::kKeyCapture:
            // Passed on only while the system is awake and a hook is set.
            if (systemAwake_ && hooks_.keyCapture) {
                hooks_.keyCapture(wParam != 0);
            }
            return 0;
        case appmsg::kShowSettingProgress:
            if (vui::CControlUI* progress = FindControl(QStringLiteral("setting_progress"))) {
                progress->SetVisible(true);
            }
            return 0;
        case appmsg::kLanguageChanged:
            for (DevicePage* page : pages_) {
                page->relabelKeys();
            }
            return 0;
        case appmsg::kSlotBound:
        case appmsg::kSlotLost:
        case appmsg::kLinkState:
            if (hooks_.deviceMessage) {
                hooks_.deviceMessage(msg, wParam, lParam);
            }
            return 0;
        case appmsg::kOpenSettings:
            if (hooks_.openSettingsWindow) {
                // The returned pointer is kept so that settingsRelay messages can reach that
                // window.
                settings_ = hooks_.openSettingsWindow();
            }
            return 0;
        case appmsg::kClearUpdateMark:
            if (vui::CControlUI* button = FindControl(QStringLiteral("setbtn"))) {
                // An empty fore image removes the mark from the settings button.
                button->SetForeImage(QString());
            }
            return 0;
        case appmsg::kUiDpiNotice:
            logging::text("界面 DPI 1发生变化");
            return 0;
        default:
            handled = false;
            return 0;
    }
}

void CMainWnd::onTimer(int id) {
    // Killed first, so each timer fires once unless it is set again.
    KillTimer(id);
    switch (id) {
        case mainTimer::kShowWindow:
            fitWindow();
            // Hidden start with a tray: the window stays hidden and the pages are marked so.
            // Without a tray it is minimised instead, so it can still be reached.
            if (config_.startHidden && trayAvailable()) {
                markPagesHidden(true);
                logging::text("main window kept in the tray");
                break;
            }
            if (config_.startHidden) {
                minimiseForLackOfTray();
                break;
            }
            ShowWindow(true);
            markPagesHidden(false);
            GetPaintManager().NeedUpdate();
            logging::text("main window shown");
            break;
        case mainTimer::kTrayMenu:
            showTrayMenu();
            break;
        case mainTimer::kProfileSwitch:
            if (selected_) {
                // Builds a timer notification from "device_profile_combo" and routes it to the
                // selected page's profile commands, as if the combo had sent it.
                vui::TNotifyUI timer;
                timer.sType = vui::notify::kTimer;
                timer.sSenderName = QStringLiteral("device_profile_combo");
                timer.pSender = FindControl(timer.sSenderName);
                timer.wParam = mainTimer::kProfileSwitch;
                selected_->handleNotification({RouteArea::profileCommands, timer, -1});
            }
            break;
        case mainTimer::kGameLight:
            if (selected_) {
                // Uses the screen size recorded in onWindowInit.
                selected_->restoreOwnLight(screenWidth_, screenHeight_);
            }
            break;
        default:
            break;
    }
}

void CMainWnd::onMenuCommand(const QString& name) {
    if (vui::SameName(name, QStringLiteral("exit"))) {
        // Child windows close before the main one, whose Close leads on to kClose and kDestroy.
        closeChildWindows();
        Close(0);
    } else if (vui::SameName(name, QStringLiteral("about_menu"))) {
        openAboutWindow();
    } else if (vui::SameName(name, QStringLiteral("setwnd_menu"))) {
        if (hooks_.openSettingsWindow) {
            settings_ = hooks_.openSettingsWindow();
        }
    } else if (hooks_.menuCommand) {
        hooks_.menuCommand(name);
    }
}

void CMainWnd::addPage(DevicePage* page) {
    // Adding a page twice is ignored; a new page takes the current light control and hidden mark
    // at once.
    if (page && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) {
        pages_.push_back(page);
        page->setLightControl(lightControlEnabled());
        page->setHiddenMark(pagesHidden_);
    }
}

void CMainWnd::removePage(DevicePage* page) {
    // selected_ is cleared so that it never points at a removed page.
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (selected_ == page) {
        selected_ = nullptr;
    }
}

void CMainWnd::selectPage(DevicePage* page) {
    // Only nullptr or a registered page is accepted; any other pointer leaves the selection
    // unchanged.
    if (page == nullptr || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) {
        selected_ = page;
    }
}

void CMainWnd::setApplicationActive(bool active) {
    for (DevicePage* page : pages_) {
        page->setApplicationActive(active);
    }
}

void CMainWnd::announceLightControl() {
    if (config_.instance) {
        // Sent as (1, 1) while driving the lights and (1, 0) otherwise.
        config_.instance->broadcast({InstanceMessageKind::lightControlAnnounce, 1, lightControlEnabled_, {}});
    }
}

void CMainWnd::setLightControl(bool enabled) {
    // Stored as 0 or 1 because it goes out as the announcement's lParam.
    lightControlEnabled_ = enabled ? 1 : 0;
    announceLightControl();
    if (vui::CControlUI* status = FindControl(QStringLiteral("control_light_status"))) {
        status->SetTextId(enabled ? QStringLiteral("light_control_on") : QStringLiteral("light_control_off"));
    }
    for (DevicePage* page : pages_) {
        page->setLightControl(enabled);
    }
}

void CMainWnd::stopEverything() {
    // The flag lets the destructor and kDestroy both call this while workers and tray are stopped
    // only once.
    if (stopped_) {
        return;
    }
    stopped_ = true;
    ShowWindow(false);
    workers_.stopAll();
    tray_.DeleteTrayIcon();
}

}  // namespace vizor
