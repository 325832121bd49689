/*
 * Shows a modal message box from the "XML_MSG" layout. showMessage fills in the title and text,
 * sizes the box for a checked DPI, and shows the cancel button only for a confirmation. It then
 * turns the modal result into 1 for confirm and 0 for anything else. The window handles clicks on
 * its two buttons, and DPI-change messages, itself.
 */
#include "app/message_box.h"

#include <QPointer>

#include "ui/control.h"
#include "ui/ui_parse.h"
#include "app/ui_scale.h"
#include "logging/log.h"

namespace vizor {

void CMsgWnd::Notify(vui::TNotifyUI& msg) {
    if (msg.sType != vui::notify::kClick) {
        return;
    }
    if (vui::SameName(msg.sSenderName, QStringLiteral("confirm_btn"))) {
        Close(1);
    } else if (vui::SameName(msg.sSenderName, QStringLiteral("cancel_btn"))) {
        Close(0);
    } else {
        OnClick(msg);  // closebtn closes with 0; the other title buttons do their system command
    }
}

// The low 16 bits of wParam carry the new DPI, which checkedDpi maps to a supported value before
// the assets are rebuilt for it.
std::intptr_t CMsgWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) {
    if (msg == vui::uimsg::kDpiChanged) {
        SetDPI(checkedDpi(static_cast<int>(wParam & 0xFFFF)));
        GetPaintManager().ResetDPIAssets();
        handled = true;
        return 0;
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

int showMessage(QWidget* parent, const QString& title, const QString& text, int dpi, int textIsId, int buttons) {
    // WA_DeleteOnClose is off, so Close only ends the modal run. The QPointer lets the code delete
    // the box afterwards only if it still exists.
    QPointer<CMsgWnd> box = new CMsgWnd();
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->Create(parent, QStringLiteral("msgwnd"), vui::WindowStyle{.toolWindow = true});
    if (!title.isEmpty()) {
        if (vui::CControlUI* label = box->FindControl(QStringLiteral("MessageTitle"))) {
            label->SetText(title);
        }
    }
    if (!text.isEmpty()) {
        if (vui::CControlUI* label = box->FindControl(QStringLiteral("MessageText"))) {
            if (textIsId) {
                label->SetTextId(text);
            } else {
                label->SetText(text);
            }
        }
    }
    // An unsupported DPI is logged, and checkedDpi then replaces it.
    if (!isAllowedDpi(dpi)) {
        logging::text("MSG_WND DPI SET ERROR");
    }
    const int usedDpi = checkedDpi(dpi);
    box->SetDPI(usedDpi);
    // The box takes the layout's initial size at the chosen DPI; an empty initial size keeps the
    // size from Create.
    const QSize init = box->GetPaintManager().GetInitSize();
    if (!init.isEmpty()) {
        box->ResizeClient(init.width(), init.height());
    }
    if (vui::CControlUI* cancel = box->FindControl(QStringLiteral("cancel_btn"))) {
        cancel->SetVisible(buttons == 1);
    }
    if (vui::CControlUI* confirm = box->FindControl(QStringLiteral("confirm_btn"))) {
        confirm->SetVisible(true);
    }
    box->CenterWindow();
    const int result = box->ShowModal();
    if (box) {
        box->deleteLater();
    }
    // Any result other than 1, such as cancel, the title's close button or Escape, is reported as
    // 0.
    return result == 1 ? 1 : 0;
}

}  // namespace vizor
