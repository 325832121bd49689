/*
 * Shows the application's version in the about window and keeps it current. InitWindow and the
 * language-changed message both rebuild the label from the localised prefix text plus the version
 * string. Clicks on the home-page button are dropped; all other clicks go to the base window's
 * click handling.
 */
#include "app/about_window.h"

#include "app/main_window.h"
#include "ui/resource_manager.h"
#include "ui/ui_parse.h"
#include "devices/device_tables.h"

namespace vizor {

QString CAboutWnd::versionString() {
    // Takes the first table row whose className is "AP"; with no such row the version is empty and
    // the label shows only the prefix.
    for (const UpdateIdentityRow& row : kUpdateIdentityTable) {
        if (row.className == "AP") {
            return QString::fromUtf8(row.version.data(), static_cast<qsizetype>(row.version.size()));
        }
    }
    return {};
}

void CAboutWnd::InitWindow() {
    showVersion();
}

void CAboutWnd::showVersion() {
    if (vui::CControlUI* label = FindControl(QStringLiteral("software_ver_label"))) {
        label->SetText(vui::CResourceManager::Instance().GetText(QStringLiteral("software_rev_text")) + versionString());
    }
}

void CAboutWnd::Notify(vui::TNotifyUI& msg) {
    if (msg.sType != vui::notify::kClick) {
        return;
    }
    if (vui::SameName(msg.sSenderName, QStringLiteral("homepage_btn"))) {
        return;  // no home page to open
    }
    OnClick(msg);  // closebtn closes; max/restore swap their buttons
}

std::intptr_t CAboutWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) {
    // The prefix text depends on the language, so the label is rebuilt and the window repainted;
    // every other message goes to the base class.
    if (msg == appmsg::kLanguageChanged) {
        showVersion();
        update();
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

void CAboutWnd::OnFinalMessage() {
    // deleteLater defers the deletion until control returns to the event loop, so the object
    // outlives this call.
    deleteLater();
}

}  // namespace vizor
