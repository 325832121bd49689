#pragma once
// One row of the update list: a target, what the service said about it and where its package
// stands. The settings window and `vizorctl update` show the same rows.

#include <string>

namespace vizor {

// Row status (the window's text keys in brackets).
enum RowStatus : int {
    kRowNoUpdate = 0,     // "LessUpdateText"
    kRowNeedsUpdate = 1,  // "NeedUpdateText" (2 is the same)
    kRowNeedsUpdate2 = 2,
    kRowQueued = 3,       // "DownloadWaitText"
    kRowDownloading = 4,  // "DownloadIngText"
    kRowDownloaded = 5,   // "DownloadOkText"
    kRowInstalling = 6,   // "UpdateIngText"
    kRowDone = 7,         // "UpdateOkText" (also: up to date)
    kRowFailed = 8,       // "UpdateFailText"
};

// Window state after a check (text key of "Update_Status_text").
enum CheckState : int {
    kCheckRunning = 0,    // "GetUpdateInfoText"
    kCheckHasUpdates = 1, // "HaveUpdateInfoText"
    kCheckUnreachable = 2,// "NoUpdateInfoText"
    kCheckUpdating = 3,   // "ISUpdateINGText"
    kCheckUpToDate = 4,   // "UpdateIsLastText"
};

struct UpdateRow {
    std::string target;   // the name the row shows ("MS", "AP" ...)
    std::string key;      // the update key sent
    std::string current;  // current version text
    std::string latest;   // new version text, empty when none
    std::string name;     // the service's package name
    std::string path;     // package URL
    std::string deviceId; // which device it stands for
    int serviceDeviceId = 0;
    int status = kRowDone;
    bool reached = false; // the service answered this row's query
};

// Rows in these states can be chosen for a download.
inline bool rowSelectable(int status) {
    return status == kRowNeedsUpdate || status == kRowNeedsUpdate2 || status == kRowFailed;
}
// The window may close while every row is in one of these states.
inline bool rowAllowsClose(int status) {
    return status == kRowDone || status == kRowNeedsUpdate || status == kRowNeedsUpdate2 || status == kRowFailed ||
           status == kRowNoUpdate;
}

}  // namespace vizor
