/*
 * Implements PageDialogs' three questions. Each uses the replacement function when one is set,
 * else a message box or file dialog owned by the root control's window. lockForRecording disables
 * the device list and profile controls while a macro records.
 */
#include "app/pages/page_dialogs.h"

#include <QFileDialog>
#include <QTimer>

#include "app/message_box.h"
#include "app/pages/key_set_control_ui.h"
#include "ui/paint_manager.h"

namespace vizor {

void PageDialogs::setDialogs(Confirm confirm, ChooseFile chooseFile) {
    confirm_ = std::move(confirm);
    chooseFile_ = std::move(chooseFile);
}

// A sink, when set, gets the text synchronously; otherwise the box is queued and this returns at
// once.
void PageDialogs::tell(const QString& text) const {
    if (messageSink_) {
        messageSink_(text);
        return;
    }
    // Not from inside the device's notification: the box is modal.
    QTimer::singleShot(0, [text] { showMessage(nullptr, QString(), text, 96, 0); });
}

// Only a box result of 1 counts as yes; the DPI comes from the root's manager, 96 without one.
bool PageDialogs::confirm(const char* messageId) const {
    if (confirm_)
        return confirm_(messageId);
    const int dpi = root_ && root_->GetManager() ? root_->GetManager()->GetDPI() : 96;
    return showMessage(root_ ? root_->window() : nullptr, QString(), QString::fromLatin1(messageId), dpi, 1, 1) == 1;
}

// Saving skips the overwrite prompt; a cancelled dialog returns an empty string.
QString PageDialogs::chooseFile(bool save, const QString& filter) const {
    if (chooseFile_)
        return chooseFile_(save, filter);
    QWidget* owner = root_ ? root_->window() : nullptr;
    return save ? QFileDialog::getSaveFileName(owner, QString(), QString(), filter, nullptr, QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

void lockForRecording(vui::CControlUI* root, CKeySetControlUI* keyPanel, bool recording) {
    // Controls are found through the root's manager, and missing names are skipped.
    if (root && root->GetManager())
        for (const char* name : {"device_select_layout", "device_profile_combo", "DeviceProfileItem"})
            if (vui::CControlUI* c = root->GetManager()->FindControl(QString::fromLatin1(name)))
                c->SetEnabled(!recording);
    // The key panel gets the opposite state: its buttons are enabled only while recording.
    if (keyPanel)
        keyPanel->setButtonsEnabled(recording);
}

}  // namespace vizor
