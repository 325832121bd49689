// The main window's notification handling: everything arrives here and is routed by control name.
#include <QString>

#include "app/main_window.h"
#include "app/system_settings_launcher.h"
#include "ui/edit.h"
#include "ui/progress.h"
#include "logging/log.h"

namespace vizor {

// Window initialisation is handled here and never routed; every other notification goes through
// the route tables.
void CMainWnd::Notify(vui::TNotifyUI& msg) {
    if (msg.sType == vui::notify::kWindowInit) {
        onWindowInit();
        return;
    }
    routeNotification(msg);
}

// findRoute matches the notification's type and sender name to a table row and an index. Shell
// actions run in the window itself, device-list events go to the device hook, and every other area
// goes to the selected page. With no hook or no selected page the event is dropped.
void CMainWnd::routeNotification(vui::TNotifyUI& msg) {
    const std::string type = msg.sType.toStdString();
    const std::string name = msg.sSenderName.toStdString();
    const RouteMatch match = findRoute(type, name);
    if (!match.row) {
        return;  // a name in no table is ignored
    }
    // The routed notification carries the matched area and index, so a hook or page need not parse
    // the sender name again.
    const RoutedNotification routed{match.row->area, msg, match.index};
    switch (match.row->area) {
        case RouteArea::ignored:
            return;
        case RouteArea::shell:
            runShellAction(match.row->action, msg, match.index);
            return;
        case RouteArea::deviceList:
            if (hooks_.deviceList) {
                hooks_.deviceList(routed);
            }
            return;
        // Every remaining area belongs to the page in view; before any page is selected these
        // events do nothing.
        default:
            if (selected_) {
                selected_->handleNotification(routed);
            }
            return;
    }
}

// `index` is the number the route matched: here it serves as the device kind for the system
// settings and as the suffix of the quick DPI control names.
void CMainWnd::runShellAction(ShellAction action, vui::TNotifyUI& msg, int index) {
    switch (action) {
        case ShellAction::closeToTray:
            // Without a tray the hidden window could not be brought back, so it is minimised
            // instead.
            if (trayAvailable()) {
                hideToTray();
            } else {
                minimiseForLackOfTray();
            }
            break;
        case ShellAction::minimise:
            SendMessage(vui::uimsg::kSysCommand, vui::uimsg::kScMinimize);
            break;
        case ShellAction::maximise:
            SendMessage(vui::uimsg::kSysCommand, vui::uimsg::kScMaximize);
            break;
        case ShellAction::restore:
            SendMessage(vui::uimsg::kSysCommand, vui::uimsg::kScRestore);
            break;
        case ShellAction::openSkinWindow:
            openSkinWindow(msg.pSender);
            break;
        case ShellAction::openSettingsWindow:
            if (hooks_.openSettingsWindow) {
                // The returned window is kept so that closeChildWindows can close it later; with
                // no hook, settings_ keeps its earlier value.
                settings_ = hooks_.openSettingsWindow();
            }
            break;
        case ShellAction::hideNoDeviceNotice:
            if (vui::CControlUI* notice = FindControl(QStringLiteral("No_device_Link"))) {
                notice->SetVisible(false);
            }
            break;
        case ShellAction::toggleLightControl:
            setLightControl(!lightControlEnabled());
            break;
        case ShellAction::openSystemDeviceSettings:
            if (!openSystemDeviceSettings(index)) {
                logging::text("no settings program for device kind " + std::to_string(index));
            }
            break;
        // Slider to edit: for example, index 2 with its slider at 1600 writes "1600" into
        // "quelt_DPI_edit_2".
        case ShellAction::showQuickDpiValue: {
            auto* slider = dynamic_cast<vui::CProgressUI*>(msg.pSender);
            vui::CControlUI* edit = FindControl(QStringLiteral("quelt_DPI_edit_%1").arg(index));
            if (slider && edit) {
                edit->SetText(QString::number(slider->GetValue()));
            }
            break;
        }
        // Edit to slider: the sender's trimmed text must parse as a whole integer. " 800 " sets
        // slider 800, while "abc", an empty text or a null sender leaves the slider alone.
        case ShellAction::applyQuickDpiEdit: {
            auto* slider = dynamic_cast<vui::CProgressUI*>(FindControl(QStringLiteral("quelt_DPI_slider_%1").arg(index)));
            bool ok = false;
            const int value = msg.pSender ? msg.pSender->GetText().trimmed().toInt(&ok) : 0;
            if (slider && ok) {
                slider->SetValue(value);
            }
            break;
        }
        case ShellAction::showAudioColourValue: {
            auto* slider = dynamic_cast<vui::CProgressUI*>(msg.pSender);
            if (!slider) {
                break;
            }
            // "R_light_slider" -> "R_light_label" showing "R 120".
            const QString channel = msg.sSenderName.left(1).toUpper();
            // The label's name is built from the upper-cased first letter of the slider's name.
            if (vui::CControlUI* label = FindControl(channel + QStringLiteral("_light_label"))) {
                label->SetText(QStringLiteral("%1 %2").arg(channel).arg(slider->GetValue()));
            }
            // The audio-light hook gets the raw value of whichever channel slider moved.
            if (hooks_.audioColour) {
                hooks_.audioColour(slider->GetValue());
            }
            break;
        }
        case ShellAction::startProfileSwitchTimer:
            // The profile switch itself happens when timer kProfileSwitch fires, not in this
            // handler.
            SetTimer(mainTimer::kProfileSwitch, 400);
            break;
        case ShellAction::keyCaptureStart:
            // Key capture goes through the window's message path, with wParam 1 to start and 0 to
            // end.
            SendMessage(appmsg::kKeyCapture, 1);
            break;
        case ShellAction::keyCaptureEnd:
            SendMessage(appmsg::kKeyCapture, 0);
            break;
        case ShellAction::refitAfterDisplayChange:
            // The window refits once per recorded display change; the flag is cleared first, so a
            // repeated event does nothing.
            if (displayChanged_) {
                displayChanged_ = 0;
                fitWindow();
            }
            break;
        case ShellAction::none:
            break;
    }
}

}  // namespace vizor
