/*
 * Edits recoil patterns one shot at a time. The gun and shot indexes pick a RecoilShot from
 * patterns_. loadShot copies it into two direction options and three edits, and writeShot reads
 * them back and stores them. handle routes the panel's notifications and returns whether it took
 * them. The constructor loads only when every control exists.
 */
#include "app/pages/shoot_control_ui.h"

#include "app/control_name.h"
#include "ui/button.h"
#include "ui/container.h"

namespace vizor {
namespace {

constexpr const char* kFilter = "Shoot Files(*.shoot)";

}  // namespace

CShootControlUI::CShootControlUI(vui::CControlUI* root, RecoilPatterns& patterns, Hooks hooks)
    : c_(root), patterns_(patterns), hooks_(std::move(hooks)) {
    // Without every control the panel shows nothing initially.
    if (usable())
        loadShot();
}

bool CShootControlUI::usable() {
    // Finding also fills the control cache for later lookups.
    for (const char* name : {"shoot_image_display_switch", "bullet_select_index", "bullet_selected_prev", "bullet_selected_next",
                             "bullet_edit_layout", "bullet_x_check", "bullet_y_check", "bullet_x_eidt", "bullet_y_eidt",
                             "bullet_delay_eidt", "shootdate_import_btn", "shootdate_export_btn", "shootdate_save_btn",
                             "shootdate_reset_btn"})
        if (!c_.find(QString::fromLatin1(name)))
            return false;
    // One option per gun and per shot must exist: kRecoilGuns and kRecoilShots names.
    for (int g = 0; g < kRecoilGuns; ++g)
        if (!c_.find(QStringLiteral("shoot_gun_op_%1").arg(g)))
            return false;
    for (int s = 0; s < kRecoilShots; ++s)
        if (!c_.find(QStringLiteral("bullet_op_%1").arg(s)))
            return false;
    return true;
}

void CShootControlUI::selectGun(int gun) {
    // Clamped before it names an option, so an out-of-range index still selects an existing one.
    gun_ = RecoilPatterns::clampGun(gun);
    // Selected without notification and only when not already selected, so no selection
    // notification loops back into handle.
    if (auto* o = c_.get<vui::COptionUI>(QStringLiteral("shoot_gun_op_%1").arg(gun_)); o && !o->IsSelected())
        o->Selected(true, false);
    if (auto* tab = c_.get<vui::CTabLayoutUI>(QStringLiteral("shoot_image_display_switch")))
        tab->SelectItem(gun_);
    // Reloads the current shot index under the new gun.
    loadShot();
}

void CShootControlUI::selectShot(int shot) {
    shot_ = RecoilPatterns::clampShot(shot);
    if (auto* o = c_.get<vui::COptionUI>(QStringLiteral("bullet_op_%1").arg(shot_)); o && !o->IsSelected())
        o->Selected(true, false);
    // Shown 1-based: shot_ 0 displays "1".
    c_.setText("bullet_select_index", QString::number(shot_ + 1));
    loadShot();
}

// A checked x option means left and a checked y option means up; the label follows.
void CShootControlUI::showDirections() {
    if (auto* x = c_.get<vui::COptionUI>(QStringLiteral("bullet_x_check")))
        x->SetText(panelText(x->IsSelected() ? "mouse_move_to_left_text" : "mouse_move_to_right_text"));
    if (auto* y = c_.get<vui::COptionUI>(QStringLiteral("bullet_y_check")))
        y->SetText(panelText(y->IsSelected() ? "mouse_move_to_up_text" : "mouse_move_to_down_text"));
}

void CShootControlUI::loadShot() {
    const RecoilShot s = patterns_.shot(gun_, shot_);
    // Changed only when it differs and without notification.
    if (auto* x = c_.get<vui::COptionUI>(QStringLiteral("bullet_x_check")); x && x->IsSelected() != s.left)
        x->Selected(s.left, false);
    if (auto* y = c_.get<vui::COptionUI>(QStringLiteral("bullet_y_check")); y && y->IsSelected() != s.up)
        y->Selected(s.up, false);
    showDirections();
    c_.setText("bullet_x_eidt", QString::number(s.x));
    c_.setText("bullet_y_eidt", QString::number(s.y));
    c_.setText("bullet_delay_eidt", QString::number(s.delay));
}

bool CShootControlUI::writeShot() {
    RecoilShot s;
    // An empty or non-numeric edit passes -1 to setShot.
    s.x = c_.number("bullet_x_eidt", -1);
    s.y = c_.number("bullet_y_eidt", -1);
    s.delay = c_.number("bullet_delay_eidt", -1);
    auto* x = c_.get<vui::COptionUI>(QStringLiteral("bullet_x_check"));
    auto* y = c_.get<vui::COptionUI>(QStringLiteral("bullet_y_check"));
    s.left = x && x->IsSelected();
    s.up = y && y->IsSelected();
    const bool ok = patterns_.setShot(gun_, shot_, s);
    if (!ok)
        loadShot();  // refused: the edits show what is stored
    return ok;
}

// True when the notification belongs to this panel; false lets the caller route it elsewhere.
bool CShootControlUI::handle(const vui::TNotifyUI& notify) {
    const QString& name = notify.sSenderName;
    const QString& type = notify.sType;
    // Split into prefix and index, as used by the two option checks below.
    const std::optional<SplitName> split = splitControlName(name.toStdString());
    if (type == vui::notify::kSelectChanged) {
        if (split && split->prefix == "shoot_gun_op_") {
            // A notification with wParam 0 is consumed without changing the selection.
            if (notify.wParam != 0)
                selectGun(split->index);
            return true;
        }
        if (split && split->prefix == "bullet_op_") {
            if (notify.wParam != 0)
                selectShot(split->index);
            return true;
        }
        if (senderIs(name, "bullet_x_check") || senderIs(name, "bullet_y_check")) {
            showDirections();  // stored with the next edit change
            return true;
        }
        return false;
    }
    if (type == vui::notify::kKillFocus || type == vui::notify::kReturn) {
        if (senderIs(name, "bullet_x_eidt") || senderIs(name, "bullet_y_eidt") || senderIs(name, "bullet_delay_eidt")) {
            // The result is not needed here: a refused edit has already been reloaded.
            writeShot();
            return true;
        }
        return false;
    }
    if (type != vui::notify::kClick)
        return false;
    if (senderIs(name, "bullet_selected_prev")) {
        // shot_ - 1 can fall below 0 and shot_ + 1 past the last shot; selectShot clamps both.
        selectShot(shot_ - 1);
    } else if (senderIs(name, "bullet_selected_next")) {
        selectShot(shot_ + 1);
    } else if (senderIs(name, "shootdate_save_btn")) {
        if (hooks_.download)
            hooks_.download();
    } else if (senderIs(name, "shootdate_reset_btn")) {
        // Resets only the current gun, then shows its stored shot.
        patterns_.reset(gun_);
        loadShot();
    } else if (senderIs(name, "shootdate_import_btn") || senderIs(name, "shootdate_export_btn")) {
        const bool save = senderIs(name, "shootdate_export_btn");
        // With no chooseFile hook this acts like a cancel.
        const QString path = hooks_.chooseFile ? hooks_.chooseFile(save, QString::fromLatin1(kFilter)) : QString();
        // A cancelled dialog still counts as handled.
        if (path.isEmpty())
            return true;
        // Works on the current gun only.
        const bool ok = save ? patterns_.exportFile(gun_, path.toStdString()) : patterns_.importFile(gun_, path.toStdString());
        // Failure is told only when a tell hook is set.
        if (!ok && hooks_.tell)
            hooks_.tell(panelText(save ? "shoot_export_failed" : "shoot_import_failed"));
        // Reloaded after success or failure so the edits show what is stored.
        loadShot();
    } else {
        return false;
    }
    return true;
}

}  // namespace vizor
