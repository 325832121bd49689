// The main window's shell duties: fitting to the monitor, the tray, child windows, language, skin.
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

#include "app/about_window.h"
#include "app/app_paths.h"
#include "app/main_window.h"
#include "app/private_fonts.h"
#include "app/skin_window.h"
#include "ui/menu_wnd.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "app/ui_scale.h"
#include "logging/log.h"

namespace vizor {

// The screen is chosen in order: the window's own screen, then the screen under its centre, then
// the primary screen, and 1440×900 when there is none. The client size is set at kBaseDpi and only
// then is the monitor's DPI applied. kMainWindowWidth and kMainWindowHeight are therefore base-DPI
// sizes that SetAllDPI scales.
void CMainWnd::fitWindow() {
    const bool visible = isVisible() && !isMinimized();
    QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen) {
        screen = QGuiApplication::screenAt(geometry().center());
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1440, 900);
    dpi_ = checkedDpi(dpiForMonitor(monitor.width(), monitor.height()));
    vui::CPaintManagerUI::SetAllDPI(kBaseDpi);
    ResizeClient(kMainWindowWidth, kMainWindowHeight);
    vui::CPaintManagerUI::SetAllDPI(dpi_);
    CenterWindow();
    // The earlier visibility is restored without taking the focus, so a window that was hidden or
    // minimised before the fit ends up hidden.
    ShowWindow(visible, false);
}

// Closes the about window, the settings window, and whatever other parts register through the
// closeChildWindows hook.
void CMainWnd::closeChildWindows() {
    if (about_) {
        about_->Close(0);
    }
    if (settings_) {
        settings_->close();
    }
    if (hooks_.closeChildWindows) {
        hooks_.closeChildWindows();
    }
}

bool CMainWnd::trayAvailable() const {
    return hooks_.trayAvailable ? hooks_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

// A hidden window is shown first, so the result is a minimised window rather than one left hidden.
void CMainWnd::minimiseForLackOfTray() {
    closeChildWindows();
    if (!isVisible()) {
        ShowWindow(true);
    }
    showMinimized();
    logging::text("no tray on this desktop: main window minimised");
}

// The pages are marked hidden as well, since they cannot see that the window itself is hidden.
void CMainWnd::hideToTray() {
    closeChildWindows();
    ShowWindow(false);
    markPagesHidden(true);
}

// State changes count only while the window is visible: minimising marks the pages hidden and
// restoring marks them shown. A hidden window keeps the marks that hideToTray set.
void CMainWnd::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isVisible()) {
        markPagesHidden(isMinimized());
    }
    vui::WindowImplBase::changeEvent(event);
}

void CMainWnd::markPagesHidden(bool hidden) {
    pagesHidden_ = hidden;
    for (DevicePage* page : pages_) {
        page->setHiddenMark(hidden);
    }
}

// The no-device notice is refreshed first; with no anyDeviceConnected hook nothing counts as
// connected, so the notice shows. The click then toggles the window: a window in view is hidden,
// and a hidden or minimised one is shown.
void CMainWnd::onTrayLeftClick() {
    const bool anyConnected = hooks_.anyDeviceConnected && hooks_.anyDeviceConnected();
    if (vui::CControlUI* notice = FindControl(QStringLiteral("No_device_Link"))) {
        notice->SetVisible(!anyConnected);
    }
    closeChildWindows();
    if (isVisible() && !isMinimized()) {
        ShowWindow(false);
        markPagesHidden(true);
        return;
    }
    showFromTray();
}

// The window is refitted to its current screen before it is restored, so a monitor change while it
// was hidden is taken into account.
void CMainWnd::showFromTray() {
    fitWindow();
    SendMessage(vui::uimsg::kSysCommand, vui::uimsg::kScRestore);
    ShowWindow(true, true);  // brought to the front and given the focus
    update();
    markPagesHidden(false);
    GetPaintManager().NeedUpdate();
}

// Only one tray menu exists at a time: an open one is destroyed before a new one is built.
void CMainWnd::showTrayMenu() {
    if (menu_) {
        menu_->DestroyMenu();
    }
    // There is no task bar to keep clear of here: the menu opens at the cursor, left-top aligned.
    menu_ = vui::CMenuWnd::CreateMenu(this, QStringLiteral("menu.xml"), QCursor::pos(),
                                      vui::kMenuAlignLeft | vui::kMenuAlignTop);
}

// about_ is set before the modal run, and closeChildWindows and applyLanguage reach the window
// through it.
void CMainWnd::openAboutWindow() {
    if (about_) {
        return;  // at most one about window
    }
    about_ = new CAboutWnd();
    about_->Create(this, QStringLiteral("  "), vui::WindowStyle{.toolWindow = true});
    about_->CenterWindow();
    about_->ShowModal();
}

void CMainWnd::openSkinWindow(vui::CControlUI* skinButton) {
    CSkinFrame::open(this, skinButton, appDataRoot() / "main.ini");
}

// The background is either a colour or an image: a colour clears the image, and an image sets the
// colour to 0. Without a "root" control, the paint manager's root is used.
void CMainWnd::applySkinChange(const SkinChange& change) {
    vui::CControlUI* root = FindControl(QStringLiteral("root"));
    if (!root) {
        root = GetPaintManager().GetRoot();
    }
    if (!root) {
        return;
    }
    if (change.isColor) {
        root->SetBkColor(change.color);
        root->SetBkImage(QString());
    } else {
        root->SetBkColor(0u);
        root->SetBkImage(change.image);
    }
}

int CMainWnd::savedLanguageIndex() const {
    return vizor::savedLanguageIndex(languageSettings_, languages_);
}

// All fonts, the shared ones included, are removed and rebuilt from kUiFontTable with the new
// face. A row with a negative id becomes the default font; the other rows are added under their
// ids.
void CMainWnd::setUiFont(const QString& face) {
    vui::CPaintManagerUI& pm = GetPaintManager();
    pm.RemoveAllFonts();
    vui::CPaintManagerUI::RemoveAllSharedFonts();
    for (const UiFontRow& row : kUiFontTable) {
        vui::FontSpec fontSpec;
        fontSpec.face = face;
        fontSpec.size = row.size;
        fontSpec.underline = row.underline;
        if (row.id < 0) {
            pm.SetDefaultFont(fontSpec, true);
        } else {
            pm.AddFont(row.id, fontSpec, true);
        }
    }
}

// The same index does nothing. An index outside languages_ is still stored, and the windows are
// still refreshed and told, but no language file is loaded.
void CMainWnd::applyLanguage(int index) {
    if (index == languageIndex_) {
        return;
    }
    if (const auto face = languageFontFace(index, languageIndex_)) {
        setUiFont(QString::fromStdString(*face));
    }
    languageIndex_ = index;
    if (index >= 0 && index < static_cast<int>(languages_.size())) {
        const LanguageEntry& entry = languages_[static_cast<std::size_t>(index)];
        // The order matters: the language is named, its file and the page texts are loaded, and
        // only then does ReloadText give the controls their new strings.
        vui::CResourceManager& resources = vui::CResourceManager::Instance();
        const QString file = QString::fromStdString(entry.file);
        resources.SetLanguage(QString::fromStdString(entry.name));
        resources.LoadLanguage(file);
        pageTexts_.load(languagesDir(), file);
        resources.ReloadText();
        if (languageSettings_.saveLanguageId(entry.id)) {
            logging::text("写成功！");
        }
    }
    update();
    // The about window and the windows behind the languageChanged hook each get the language
    // message themselves.
    if (about_) {
        about_->SendMessage(appmsg::kLanguageChanged);
    }
    if (hooks_.languageChanged) {
        hooks_.languageChanged();
    }
    SendMessage(appmsg::kLanguageChanged);  // the pages take their key labels again
    GetPaintManager().NeedUpdate();
}

}  // namespace vizor
