#pragma once
// The settings window "SetWnd" ("setwnd.xml", 630 x 500): the language choice and the update
// page, one CUpdateInfoListItemUI row per target. Its three workers (update/update_workers.h)
// check, download and hand packages over; they post every result here, and only this window,
// on the UI thread, changes the rows and the state. A close is refused while a row is queued,
// downloading, downloaded or being handed over.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "ui/window_impl.h"
#include "update/update_row.h"
#include "update/update_service.h"
#include "update/update_target.h"
#include "update/update_workers.h"

namespace vui {
class CUpdateInfoListItemUI;
}

namespace vizor {

struct SettingsWindowContext {
    std::vector<UpdateTarget> targets;
    std::vector<QString> languageTexts;  // the language list's entries, in order
    int languageIndex = -1;
    std::function<void(int)> chooseLanguage;  // the main window switches, saves and announces
    std::function<void()> upToDateShown;      // 3094 to the main window (clears the update mark)
    UpdateService service = updateServiceFromEnvironment();
    UpdateWorkers::HandOver handOver;         // default: the desktop (xdg-open)
    // Start with the desktop session ("autostart_check"); the box stays hidden while these are
    // empty. setAutostart returns whether the switch took.
    std::function<bool()> autostartEnabled;
    std::function<bool(bool)> setAutostart;
    // How long a check is reused by the next opening for the same targets.
    std::chrono::seconds checkPeriod{3600};
};

class CSetWnd : public vui::WindowImplBase {
public:
    explicit CSetWnd(SettingsWindowContext context);
    ~CSetWnd() override;

    QString GetSkinFile() const override { return QStringLiteral("setwnd.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("SetWnd"); }
    bool EscapeCloses() const override { return true; }
    void InitWindow() override;
    void Notify(vui::TNotifyUI& msg) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;
    void OnFinalMessage() override;

    // A settings-relay frame of the external updater (kind 1 finished, 2, 3 failed, 4 progress).
    void updaterProgress(std::intptr_t kind, std::intptr_t value);

    int windowState() const { return state_; }
    int rowCount() const;
    vui::CUpdateInfoListItemUI* row(int index) const;
    // Forgets the check kept for the next opening (tests).
    static void forgetLastCheck();

private:
    void addRows();
    void applyRow(size_t index, const UpdateRow& row);
    void checkFinished(int state);
    void setState(int state);
    void showStateText();
    void refreshUpdateButton();
    void startDownloads();
    void setRowStatus(size_t index, int status);
    void handOverEnded(size_t index, bool ok);
    void afterRowFinished();
    bool anyRowBusy() const;
    void stopWorkers();

    SettingsWindowContext context_;
    std::unique_ptr<UpdateWorkers> workers_;
    std::vector<UpdateRow> rows_;  // what the service said, per row (UI thread only)
    int state_ = kCheckRunning;
    int installingRow_ = -1;
    int installingFlag_ = 0;  // 0 idle or done, 1 handed over, -1 failed
    QString lastCheckDate_;
};

}  // namespace vizor
