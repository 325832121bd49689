/*
 * Runs the skin pop-up from opening to self-deletion. open builds the frame on the heap, places it
 * under the skin button and shows it. Notify turns clicks into tab switches or into SkinChange
 * values sent to the main window. Only the built-in picture buttons and reset are written to the
 * settings file. A custom picture is asked for after the frame has closed, and OnFinalMessage
 * frees the frame.
 */
#include "app/skin_window.h"

#include <QFileDialog>
#include <QTimer>

#include "app/ini_file.h"
#include "app/main_window.h"
#include "ui/container.h"
#include "ui/resource_manager.h"
#include "ui/ui_parse.h"

namespace vizor {

CSkinFrame::CSkinFrame(CMainWnd* mainWindow, std::filesystem::path settingsFile)
    : main_(mainWindow), settingsFile_(std::move(settingsFile)) {}

CSkinFrame* CSkinFrame::open(CMainWnd* mainWindow, vui::CControlUI* skinButton, std::filesystem::path settingsFile) {
    auto* frame = new CSkinFrame(mainWindow, std::move(settingsFile));
    frame->Create(nullptr, QStringLiteral("skinframe"),
                  vui::WindowStyle{.toolWindow = true, .topMost = true, .popup = true, .noActivate = false});
    frame->SetIcon(QStringLiteral("ICON_128"));
    if (skinButton) {
        const QPoint corner = skinButton->mapToGlobal(QPoint(skinButton->width(), skinButton->height()));
        // The frame's right edge lines up with the button's right edge, and its top with the
        // button's bottom: a corner at (800, 60) and a frame 300 wide put the frame at (500, 60).
        frame->move(corner.x() - frame->width(), corner.y());
    } else {
        frame->CenterWindow();
    }
    frame->ShowWindow(true);
    return frame;
}

void CSkinFrame::Notify(vui::TNotifyUI& msg) {
    if (msg.sType != vui::notify::kClick) {
        return;
    }
    const QString& name = msg.sSenderName;
    auto* tab = dynamic_cast<vui::CTabLayoutUI*>(FindControl(QStringLiteral("skin_tab")));
    // When no "skin_tab" control is found, clicks on the two tab buttons do nothing.
    if (vui::SameName(name, QStringLiteral("skin_image")) && tab) {
        tab->SelectItem(0);
    } else if (vui::SameName(name, QStringLiteral("skin_color")) && tab) {
        tab->SelectItem(1);
    } else if (vui::SameName(name, QStringLiteral("skin_image_btn")) && msg.pSender) {
        const QString image = msg.pSender->GetBkImage();
        if (main_) {
            main_->applySkinChange({false, 0, image});
        }
        // A built-in picture is stored with flags 1, while reset stores the default picture with
        // flags 0.
        writeSettings(1, image);
    } else if (vui::SameName(name, QStringLiteral("skin_color_btn")) && msg.pSender) {
        // A colour goes only to the main window and is never written to the settings file.
        if (main_) {
            main_->applySkinChange({true, msg.pSender->GetBkColor().rgba(), QString()});
        }
    } else if (vui::SameName(name, QStringLiteral("skin_reset"))) {
        const QString image = QString::fromLatin1(kDefaultBackground);
        if (main_) {
            main_->applySkinChange({false, 0, image});
        }
        writeSettings(0, image);
    } else if (vui::SameName(name, QStringLiteral("skin_Custom"))) {
        chooseCustomPicture();
    }
}

void CSkinFrame::chooseCustomPicture() {
    // The file dialog takes the focus, which closes this pop-up: ask from the main window.
    QPointer<CMainWnd> owner = main_;
    // The main window is held in a QPointer before closing, because closing can end this frame.
    Close(0);
    // Using the owner as the timer's context drops the call if the main window is destroyed before
    // the event loop runs it.
    QTimer::singleShot(0, owner, [owner] {
        if (!owner) {
            return;
        }
        const QString filter = vui::CResourceManager::Instance().GetText(QStringLiteral("skin_custom_filter"));
        const QString file = QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
        // An empty name means the dialog was cancelled. The owner is checked again because the
        // main window can go away while the modal dialog is open.
        if (!file.isEmpty() && owner) {
            owner->applySkinChange({false, 0, file});
        }
    });
}

void CSkinFrame::writeSettings(int flags, const QString& image) const {
    writeIniValue(settingsFile_, "SKINIMAGE", "FLAGS", std::to_string(flags));
    writeIniValue(settingsFile_, "SKINIMAGE", "IMAGE", image.toStdString());
}

void CSkinFrame::OnFinalMessage() {
    // Deletion is deferred to the event loop, so the frame is not destroyed while its own message
    // is still being handled.
    deleteLater();
}

}  // namespace vizor
