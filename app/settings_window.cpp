/*
 * Runs the update page of the settings window. Each update target gets one list row, and rows_
 * holds the data behind the list item at the same index. UpdateWorkers does the check and the
 * downloads, and its results come back as queued calls on this window. A finished check is kept in
 * a process-wide cache and replayed when the window reopens with the same targets within the check
 * period. While any row is busy, closing is refused; once closing is allowed, the workers are
 * stopped before the base window closes.
 */
#include "app/settings_window.h"

#include <QMetaObject>

#include "app/main_window.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/list.h"
#include "ui/resource_manager.h"
#include "ui/ui_parse.h"
#include "controls/update_info_list_item.h"
#include "logging/log.h"
#include "update/package_download.h"
#include "update/update_check.h"
#include "update/update_time.h"

namespace vizor {

namespace {

// showStateText indexes this with the current check state, so the order of the entries must follow
// the state values of the update check.
const char* const kStateTextKeys[] = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
                                      "ISUpdateINGText", "UpdateIsLastText"};

// The last completed check of this run, reused by the next opening within the period.
struct LastCheck {
    // Steady clock, so a change of the wall-clock time cannot make an old result look fresh or
    // stale.
    std::chrono::steady_clock::time_point when;
    std::vector<UpdateTarget> targets;
    std::vector<UpdateRow> rows;
    // The state starts as running and valid starts false. forgetLastCheck restores exactly this,
    // so the next opening checks again.
    int state = kCheckRunning;
    bool valid = false;
};

LastCheck& lastCheck() {
    // A function-local static: one cache per process, shared by every settings window and
    // outliving each of them.
    static LastCheck check;
    return check;
}

// The comparison depends on order: the same targets in another order count as different and force
// a new check. Key and version must both match at each position.
bool sameTargets(const std::vector<UpdateTarget>& a, const std::vector<UpdateTarget>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (updateKey(a[i]) != updateKey(b[i]) || a[i].version != b[i].version) return false;
    return true;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// Busy means a status that keeps the window from closing. anyRowBusy, and through it the close
// guard, both rely on this.
bool busyStatus(int status) { return !rowAllowsClose(status); }

}  // namespace

CSetWnd::CSetWnd(SettingsWindowContext context) : context_(std::move(context)) {}

CSetWnd::~CSetWnd() { stopWorkers(); }

void CSetWnd::forgetLastCheck() { lastCheck() = LastCheck{}; }

int CSetWnd::rowCount() const {
    // The list is looked up by name on each call. Without the list the count is 0, so every loop
    // over rows does nothing.
    auto* list = dynamic_cast<vui::CListUI*>(FindControl(QStringLiteral("device_update_list_info")));
    return list ? list->GetCount() : 0;
}

vui::CUpdateInfoListItemUI* CSetWnd::row(int index) const {
    auto* list = dynamic_cast<vui::CListUI*>(FindControl(QStringLiteral("device_update_list_info")));
    // Null when the list is missing or the item is not an update row.
    return list ? dynamic_cast<vui::CUpdateInfoListItemUI*>(list->GetItemAt(index)) : nullptr;
}

void CSetWnd::InitWindow() {
    if (auto* combo = dynamic_cast<vui::CComboUI*>(FindControl(QStringLiteral("Language_combox_info")))) {
        for (const QString& entry : context_.languageTexts) combo->AddString(entry);
        combo->SelectItem(context_.languageIndex, false, false);
    }
    if (auto* box = dynamic_cast<vui::CCheckBoxUI*>(FindControl(QStringLiteral("autostart_check")))) {
        // The check box is shown only when both the query and the setter exist; otherwise it stays
        // hidden and is never read.
        const bool available = context_.autostartEnabled && context_.setAutostart;
        box->SetVisible(available);
        if (available) box->SetCheck(context_.autostartEnabled(), false);
    }
    lastCheckDate_ = text(readLastCheckDate());
    // The rows exist before the workers start, so every index in a worker report already has its
    // list item and rows_ slot.
    addRows();

    // Every worker result comes back through the event loop, to this window only.
    UpdateWorkers::Post post = [this](std::function<void()> task) {
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
    };
    UpdateWorkers::Listener listener;
    listener.rowChecked = [this](size_t i, const UpdateRow& r) { applyRow(i, r); };
    // A check reporting running only redraws the ring and the text. Any other state ends the
    // check: rows are offered and the result is cached.
    listener.checkDone = [this](int state) {
        if (state == kCheckRunning) setState(kCheckRunning);
        else checkFinished(state);
    };
    listener.rowStatus = [this](size_t i, int status) { setRowStatus(i, status); };
    listener.rowProgress = [this](size_t i, int percent) {
        if (vui::CUpdateInfoListItemUI* r = row(static_cast<int>(i))) r->SetProgress(percent);
    };
    // The local file is stored on the row before its status changes to downloaded.
    listener.downloaded = [this](size_t i, const std::string& file) {
        if (vui::CUpdateInfoListItemUI* r = row(static_cast<int>(i))) r->SetLocalFile(text(file));
        setRowStatus(i, kRowDownloaded);
    };
    listener.handedOver = [this](size_t i, bool ok) { handOverEnded(i, ok); };
    workers_ = std::make_unique<UpdateWorkers>(context_.service, post, listener, context_.handOver);

    const LastCheck& last = lastCheck();
    // Reuse needs a valid cache, the same targets in the same order, and an age below checkPeriod.
    // With a one-hour period, a check made 59 minutes ago is replayed.
    const bool reuse = last.valid && sameTargets(last.targets, context_.targets) &&
                       std::chrono::steady_clock::now() - last.when < context_.checkPeriod;
    if (reuse) {
        // The replay applies the cached rows and then runs checkFinished with the cached state.
        // That call stores the cache again with a new time stamp.
        for (size_t i = 0; i < last.rows.size(); ++i) applyRow(i, last.rows[i]);
        checkFinished(last.state);
        // The workers still start, with no targets, because startDownloads needs workers_ to
        // exist.
        workers_->start({}, false);
    } else {
        setState(kCheckRunning);
        workers_->start(context_.targets, true);
    }
}

void CSetWnd::addRows() {
    auto* list = dynamic_cast<vui::CListUI*>(FindControl(QStringLiteral("device_update_list_info")));
    if (!list) return;
    for (const UpdateTarget& target : context_.targets) {
        auto* item = new vui::CUpdateInfoListItemUI();
        item->SetFixedHeight(40);
        list->Add(item);
        // Children are built after the item joins the list, using this window's paint manager.
        item->BuildChildren(&GetPaintManager());
        // rows_ grows together with the list, so list item i and rows_[i] describe the same
        // target.
        rows_.push_back(initialRow(target));
        applyRow(rows_.size() - 1, rows_.back());
    }
}

void CSetWnd::applyRow(size_t index, const UpdateRow& r) {
    vui::CUpdateInfoListItemUI* item = row(static_cast<int>(index));
    // Both the list item and the rows_ slot must exist; otherwise the update is dropped.
    if (!item || index >= rows_.size()) return;
    rows_[index] = r;
    item->SetTargetName(text(r.target));
    item->SetCurrentVersion(text(r.current));
    // A row that is done shows no new version, because that version is now the current one.
    item->SetNewVersion(r.status == kRowDone ? QString() : text(r.latest));
    item->SetStatus(r.status);
    item->SetDownloadUrl(text(r.path));
    // Every applied row starts unchecked and unselectable. Only checkFinished, afterRowFinished or
    // a failure offer rows for choice again.
    item->SetChecked(false);
    item->SetSelectable(false);
}

void CSetWnd::checkFinished(int state) {
    for (int i = 0; i < rowCount(); ++i) {
        vui::CUpdateInfoListItemUI* item = row(i);
        // Rows that still have work are ticked in advance, so the update button appears with all
        // of them chosen.
        if (item->Status() != kRowDone && item->Status() != kRowNoUpdate) {
            item->SetSelectable(true);
            item->SetChecked(true);
        }
    }
    lastCheckDate_ = text(readLastCheckDate());
    refreshUpdateButton();
    setState(state);
    LastCheck& last = lastCheck();
    // Only a finished check is cached; the state running leaves the previous cache as it is.
    if (state != kCheckRunning) last = {std::chrono::steady_clock::now(), context_.targets, rows_, state, true};
}

void CSetWnd::setState(int state) {
    state_ = state;
    const bool checking = state == kCheckRunning;
    if (vui::CControlUI* ring = FindControl(QStringLiteral("update_status_ring"))) ring->SetVisible(checking);
    if (vui::CControlUI* image = FindControl(QStringLiteral("update_status_image"))) image->SetVisible(!checking);
    showStateText();
    // upToDateShown fires on every switch into up-to-date, including the replay of a cached
    // result.
    if (state == kCheckUpToDate && context_.upToDateShown) context_.upToDateShown();
}

void CSetWnd::showStateText() {
    if (vui::CControlUI* label = FindControl(QStringLiteral("Update_Status_text"))) {
        bool handedOver = false;
        for (int i = 0; i < rowCount(); ++i) handedOver = handedOver || row(i)->IsHandedOver();
        // Packages handed to the desktop are not known to be installed: say where they went.
        const QString key = state_ == kCheckUpToDate && handedOver ? QStringLiteral("HandOverDoneText")
                                                                    : QString::fromLatin1(kStateTextKeys[state_]);
        QString t = vui::CResourceManager::Instance().GetText(key);
        // Only the plain up-to-date text gets the date of the last check appended.
        if (state_ == kCheckUpToDate && !handedOver) t += lastCheckDate_;
        label->SetText(t);
    }
}

void CSetWnd::refreshUpdateButton() {
    bool any = false;
    // The button shows only while some row is both selectable and checked. After startDownloads
    // every row is unselectable, so the next refresh hides the button.
    for (int i = 0; i < rowCount(); ++i) any = any || (row(i)->IsSelectable() && row(i)->IsChecked());
    if (vui::CControlUI* button = FindControl(QStringLiteral("update_fw_and_ap"))) {
        button->SetEnabled(any);
        button->SetVisible(any);
    }
}

void CSetWnd::startDownloads() {
    std::vector<UpdateWorkers::DownloadJob> jobs;
    for (int i = 0; i < rowCount(); ++i) {
        vui::CUpdateInfoListItemUI* item = row(i);
        const UpdateRow& r = rows_[static_cast<size_t>(i)];
        // A row is queued only if it is offered, ticked and in a status that allows choosing.
        // Every other row is just locked.
        if (item->IsSelectable() && item->IsChecked() && rowSelectable(item->Status())) {
            item->SetStatus(kRowQueued);
            item->SetSelectable(false);
            // The job carries the list index, so the workers' reports find the row again. The file
            // name comes from packageFileName.
            jobs.push_back({static_cast<size_t>(i), r.path, packageFileName(r.name, r.target)});
        } else {
            item->SetSelectable(false);
        }
    }
    if (vui::CControlUI* button = FindControl(QStringLiteral("update_fw_and_ap"))) button->SetEnabled(false);
    // Back to tab 0. Tab 1 is the one that update_fw_and_ap opens.
    if (auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(FindControl(QStringLiteral("get_update_tab_layout"))))
        tabs->SelectItem(0);
    // With nothing queued, the check state stays as it was, but the rows stay locked.
    if (jobs.empty()) return;
    setState(kCheckUpdating);
    workers_->download(std::move(jobs));
}

void CSetWnd::setRowStatus(size_t index, int status) {
    vui::CUpdateInfoListItemUI* item = row(static_cast<int>(index));
    if (!item) return;
    item->SetStatus(status);
    rows_[index].status = status;
    // Downloading or installing on any row puts the whole page into the updating state.
    if (status == kRowDownloading || status == kRowInstalling) setState(kCheckUpdating);
    // installingRow_ names the row that updaterProgress reports on.
    if (status == kRowInstalling) installingRow_ = static_cast<int>(index);
    if (status == kRowFailed) {
        // A failed row can be chosen again, and afterRowFinished unlocks the rest once nothing
        // else is busy.
        item->SetSelectable(true);
        afterRowFinished();
    }
}

void CSetWnd::handOverEnded(size_t index, bool ok) {
    installingRow_ = static_cast<int>(index);
    // 0 marks a successful hand-over and -1 a failed one; updaterProgress reads this flag on kind
    // 2.
    installingFlag_ = ok ? 0 : -1;
    if (!ok) logging::text("Update failed!");
    if (vui::CUpdateInfoListItemUI* item = row(static_cast<int>(index))) item->SetHandedOver(ok);
    // On failure setRowStatus already calls afterRowFinished, so the call below is made only on
    // success.
    setRowStatus(index, ok ? kRowDone : kRowFailed);
    if (ok) afterRowFinished();
}

// When no row is on its way any more, the rows left to do can be chosen again.
void CSetWnd::afterRowFinished() {
    // While any row is still busy, the rows stay locked.
    if (anyRowBusy()) return;
    bool left = false;
    for (int i = 0; i < rowCount(); ++i) {
        vui::CUpdateInfoListItemUI* item = row(i);
        if (item->Status() != kRowDone) {
            item->SetSelectable(true);
            left = true;
        }
    }
    refreshUpdateButton();
    // Any row that is not done means updates are still pending.
    setState(left ? kCheckHasUpdates : kCheckUpToDate);
}

bool CSetWnd::anyRowBusy() const {
    for (int i = 0; i < rowCount(); ++i)
        if (busyStatus(row(i)->Status())) return true;
    return false;
}

// Handles reports about installingRow_. Kind 1 makes the new version current and the row done.
// Kind 2 fails the row unless the flag is 0 or 1: after a failed hand-over the flag is -1, so kind
// 2 fails it. Kind 3 always fails the row. Kind 4 marks the row installing and shows value as its
// progress.
void CSetWnd::updaterProgress(std::intptr_t kind, std::intptr_t value) {
    // When installingRow_ names no row, only the close attempt below runs.
    vui::CUpdateInfoListItemUI* item = row(installingRow_);
    if (item) {
        const size_t index = static_cast<size_t>(installingRow_);
        switch (kind) {
        case 1:
            item->SetHandedOver(false);
            item->SetCurrentVersion(item->NewVersion());
            item->SetNewVersion(QString());
            installingFlag_ = 0;
            setRowStatus(index, kRowDone);
            item->SetSelectable(false);
            afterRowFinished();
            break;
        case 2:
            if (installingFlag_ != 0 && installingFlag_ != 1) setRowStatus(index, kRowFailed);
            break;
        case 3:
            installingFlag_ = -1;
            setRowStatus(index, kRowFailed);
            break;
        case 4:
            // The updater is at work: the row is installing again until it reports the end.
            installingFlag_ = 1;
            if (item->Status() != kRowInstalling) setRowStatus(index, kRowInstalling);
            item->SetProgress(static_cast<int>(value));
            break;
        default:
            break;
        }
    }
    Close(0);  // refused while a row is on its way
}

void CSetWnd::Notify(vui::TNotifyUI& msg) {
    const QString& name = msg.sSenderName;
    if (msg.sType == vui::notify::kClick) {
        if (vui::SameName(name, QStringLiteral("closebtn")) || vui::SameName(name, QStringLiteral("laterbtn"))) {
            Close(0);
            return;
        }
        if (vui::SameName(name, QStringLiteral("update_fw_and_ap"))) {
            if (auto* tabs = dynamic_cast<vui::CTabLayoutUI*>(FindControl(QStringLiteral("get_update_tab_layout"))))
                tabs->SelectItem(1);
            return;
        }
        if (vui::SameName(name, QStringLiteral("update_OK_btn"))) {
            startDownloads();
            return;
        }
        if (vui::SameName(name, QStringLiteral("set_in_update_wnd_btn"))) {
            if (vui::CControlUI* notice = FindControl(QStringLiteral("update_tishi_layout"))) notice->SetVisible(false);
            // With the notice hidden, the client area is set to 630 by 500.
            ResizeClient(630, 500);
            return;
        }
        // These two clicks have no effect in this window.
        if (vui::SameName(name, QStringLiteral("homepage_btn")) || vui::SameName(name, QStringLiteral("menubtn")))
            return;
        OnClick(msg);
        return;
    }
    if (msg.sType == vui::notify::kSelectChanged && vui::SameName(name, QStringLiteral("autostart_check"))) {
        auto* box = dynamic_cast<vui::CCheckBoxUI*>(msg.pSender);
        if (box && context_.setAutostart && !context_.setAutostart(box->GetCheck()))
            box->SetCheck(!box->GetCheck(), false);  // the switch did not take: show what holds
        return;
    }
    if (msg.sType == vui::notify::kSelectChanged && vui::SameName(name, QStringLiteral("check_name_select"))) {
        refreshUpdateButton();
        return;
    }
    if (msg.sType == vui::notify::kItemSelect && vui::SameName(name, QStringLiteral("Language_combox_info"))) {
        // The combo box's wParam carries the chosen index.
        if (context_.chooseLanguage) context_.chooseLanguage(static_cast<int>(msg.wParam));
        return;
    }
}

std::intptr_t CSetWnd::HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) {
    if (msg == appmsg::kLanguageChanged) {
        showStateText();
        // Setting each status again makes every row re-read its text in the new language.
        for (int i = 0; i < rowCount(); ++i) row(i)->SetStatus(row(i)->Status());  // status texts
        update();
        handled = true;
        return 0;
    }
    if (msg == vui::uimsg::kClose) {
        if (anyRowBusy()) {
            handled = true;  // a download or hand-over is on its way
            return 0;
        }
        // Closing goes on only when no row is busy; the workers are stopped and released before
        // the base class handles the close.
        stopWorkers();
    }
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
}

void CSetWnd::stopWorkers() {
    // A second call finds workers_ empty and does nothing, so the destructor can follow a close.
    if (workers_) workers_->stop();
    workers_.reset();
}

// Deletion waits for the event loop, after the window's last message.
void CSetWnd::OnFinalMessage() { deleteLater(); }

}  // namespace vizor
