/*
 * The profile panel keeps a device's profile combo in step with its ProfileStore and runs the
 * commands of the panel's menu. Most commands first ask the confirm hook when one is set, then
 * call the store and hand the StoreResult to report. report tells the user through the tell hook,
 * calls activeProfileChanged when the selected profile changed, and always ends with show, which
 * redraws the combo from the store. Import and export also need a picked profile and the
 * chooseFile hook. Opening or closing the menu changes the panel's fixed height.
 */
#include "app/pages/device_profile_ui.h"

#include <QStringList>

#include <json/value.h>

#include "profiles/json_file_store.h"
#include "ui/combo.h"

namespace vizor {
namespace {

constexpr const char* kFilter = "Profile Files(*.json)";
// A closed panel is one row high (30). An open panel is two rows plus the gap: 2 * 30 + 6 = 66.
constexpr int kRowHeight = 30;
constexpr int kRowGap = 6;

}  // namespace

CDeviceProfileUI::CDeviceProfileUI(vui::CControlUI* root, ProfileStore& store, Hooks hooks)
    : c_(root), store_(store), hooks_(std::move(hooks)) {
    show();
}

void CDeviceProfileUI::show() {
    // Without the combo there is nothing to redraw, and the store is not read.
    vui::CComboUI* combo = c_.combo("device_profile_combo");
    if (!combo)
        return;
    QStringList names;
    for (const std::string& n : store_.names())
        names << QString::fromStdString(n);
    QStringList shown;
    for (int i = 0; i < combo->GetCount(); ++i)
        shown << combo->GetItemAt(i)->GetText();
    // The lists are compared in order, so the same names in another order also rebuild the items.
    // An unchanged list is left as it is.
    if (shown != names) {
        combo->RemoveAll();
        for (const QString& n : names)
            combo->AddString(n);
    }
    // Showing the selection raises nothing: only the user's pick switches.
    if (combo->GetCurSel() != store_.selectedIndex())
        combo->SelectItem(store_.selectedIndex(), false, false);
}

// -1 when the panel has no combo, which import and export treat as no profile picked.
int CDeviceProfileUI::pickedIndex() {
    vui::CComboUI* combo = c_.combo("device_profile_combo");
    return combo ? combo->GetCurSel() : -1;
}

bool CDeviceProfileUI::isMenuVisible() {
    vui::CControlUI* menu = c_.find(QStringLiteral("device_profile_menu"));
    return menu && menu->IsVisible();
}

void CDeviceProfileUI::setMenuVisible(bool visible) {
    c_.setVisible("device_profile_menu", visible);
    if (vui::CControlUI* root = c_.root())
        root->SetFixedHeight(visible ? 2 * kRowHeight + kRowGap : kRowHeight);
    // Opening the menu puts the store's current profile name into the edit, so a rename starts
    // from that name.
    if (visible)
        c_.setText("device_profile_name_edit", QString::fromStdString(store_.profileName()));
}

bool CDeviceProfileUI::report(const StoreResult& result) {
    // The order of messages is fixed: the message id's text, then each notice, then the error of a
    // failed save. show runs even when the store failed, so the combo shows what the store now
    // holds.
    if (!result.messageId.empty() && hooks_.tell)
        hooks_.tell(panelText(result.messageId));
    for (const std::string& notice : result.notices)
        if (hooks_.tell)
            hooks_.tell(QString::fromStdString(notice));
    if (result.status == StoreStatus::failed && hooks_.tell)
        hooks_.tell(QStringLiteral("profile not saved: ") + QString::fromStdString(result.error));
    if (result.activeProfileChanged && hooks_.activeProfileChanged)
        hooks_.activeProfileChanged();
    show();
    return result.ok();
}

bool CDeviceProfileUI::addProfile() {
    // With no confirm hook the command runs without asking. A "no" returns false before the store
    // is touched.
    if (hooks_.confirm && !hooks_.confirm("message_text_27"))
        return false;
    return report(store_.addProfile());
}

bool CDeviceProfileUI::copyProfile() {
    if (hooks_.confirm && !hooks_.confirm("message_text_26"))
        return false;
    return report(store_.copyProfile());
}

bool CDeviceProfileUI::deleteProfile() {
    if (hooks_.confirm && !hooks_.confirm("message_text_29"))
        return false;
    return report(store_.deleteProfile());
}

int CDeviceProfileUI::renameProfile() {
    vui::CControlUI* edit = c_.find(QStringLiteral("device_profile_name_edit"));
    const QString text = edit ? edit->GetText() : QString();
    // An empty edit, or no edit at all, returns 1 without calling the store, the same code as
    // "nothing to do".
    if (text.isEmpty())
        return 1;
    const StoreResult result = store_.renameProfile(text.toStdString());
    const int code = result.renameCode();
    // The name-in-use text is told here only when the store gave no message id of its own.
    // Otherwise report tells that message, so the user does not hear it twice.
    if (code == 0 && result.messageId.empty() && hooks_.tell && result.status == StoreStatus::nameInUse)
        hooks_.tell(panelText(kNameInUseMessage));
    report(result);
    return code;
}

bool CDeviceProfileUI::importProfile() {
    // Both conditions fail quietly with false, and no dialog opens.
    if (pickedIndex() < 0 || !hooks_.chooseFile)
        return false;
    const QString path = hooks_.chooseFile(false, QString::fromLatin1(kFilter));
    if (path.isEmpty())
        return false;
    // Anything but a profile document is passed over without a word.
    const Json::Value doc = JsonFileStore().readJsonFile(path.toStdString());
    if (!doc.isObject() || doc["profilename"].isNull() || doc["profileUUID"].isNull())
        return false;
    return report(store_.importProfile(path.toStdString()));
}

bool CDeviceProfileUI::exportProfile() {
    if (pickedIndex() < 0 || !hooks_.chooseFile)
        return false;
    const QString path = hooks_.chooseFile(true, QString::fromLatin1(kFilter));
    // A cancelled dialog gives an empty path and returns false without calling the store or
    // report.
    return !path.isEmpty() && report(store_.exportProfile(path.toStdString()));
}

void CDeviceProfileUI::reset(bool all) {
    if (hooks_.confirm && !hooks_.confirm("message_text_22"))
        return;
    if (hooks_.reset)
        hooks_.reset(all);
    // show follows the reset hook, so any change the hook made to the store's list reaches the
    // combo.
    show();
}

bool CDeviceProfileUI::handle(const vui::TNotifyUI& notify) {
    // Any notification other than a click returns false, leaving it to the caller's other
    // handlers.
    if (notify.sType != vui::notify::kClick)
        return false;
    const QString& name = notify.sSenderName;
    if (senderIs(name, "device_add_btn"))
        addProfile();
    else if (senderIs(name, "device_copy_btn"))
        copyProfile();
    else if (senderIs(name, "device_sub_btn"))
        deleteProfile();
    else if (senderIs(name, "device_profile_edit_save_btn"))
        renameProfile();
    else if (senderIs(name, "device_import_btn"))
        importProfile();
    else if (senderIs(name, "device_export_btn"))
        exportProfile();
    else if (senderIs(name, "profile_fun_spread_btn"))
        setMenuVisible(!isMenuVisible());
    else if (senderIs(name, "default_btn"))
        reset(false);
    else if (senderIs(name, "device_reset_btn"))
        reset(true);
    else
        return false;
    // Returns true for any of the panel's buttons, whatever the command itself returned.
    return true;
}

}  // namespace vizor
