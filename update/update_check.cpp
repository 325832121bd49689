/*
 * Builds the update list's rows and fills them by querying the service once per target, in target
 * order. initialRow gives a row before its answer, rowFromQuery lays an answer over it,
 * checkForUpdates reports each finished row through the callback and records the check date, and
 * stateAfterCheck reduces all rows to one window state.
 */
#include "update/update_check.h"

#include "update/update_query.h"
#include "update/update_time.h"

namespace vizor {

UpdateRow initialRow(const UpdateTarget& target) {
    UpdateRow row;
    row.target = rowName(target);
    row.key = updateKey(target);
    row.current = currentVersionText(target);
    row.deviceId = target.deviceId;
    // A row that is never queried, for example after a cancel, keeps this done status.
    row.status = kRowDone;
    return row;
}

UpdateRow rowFromQuery(const UpdateTarget& target, const UpdateInfo& info) {
    UpdateRow row = initialRow(target);
    row.reached = info.reached;
    // Not reached: nothing is known of this target, so the row must not claim it is up to date.
    if (!info.reached) {
        row.status = kRowNoUpdate;
        return row;
    }
    // No name: the service had nothing to say about this target.
    if (info.name.empty() || info.name == kNoLinkServer) return row;
    row.status = info.status;
    // A newer version (1) maps to needs update and up to date (7) maps to done, so only a row with
    // something newer keeps a latest text.
    row.latest = info.status == kRowDone ? std::string() : info.latestVersion;
    row.name = info.name;
    row.path = info.downloadPath;
    row.serviceDeviceId = info.deviceId;
    return row;
}

int stateAfterCheck(const std::vector<UpdateRow>& rows) {
    bool anyReached = false;
    for (const UpdateRow& row : rows) {
        // Any status other than 0 or 7 decides the whole check at once. Rows of 7 (answered) and 0
        // (not reached) give 4, and an empty list gives 2.
        if (row.status != kRowDone && row.status != kRowNoUpdate) return kCheckHasUpdates;
        anyReached = anyReached || row.reached;
    }
    return anyReached ? kCheckUpToDate : kCheckUnreachable;
}

CheckOutcome checkForUpdates(const std::vector<UpdateTarget>& targets, const UpdateService& service,
                             HttpCancel* cancel, const std::function<void(size_t, const UpdateRow&)>& rowDone) {
    CheckOutcome out;
    for (const UpdateTarget& target : targets) out.rows.push_back(initialRow(target));
    const std::string url = service.updatesUrl();
    for (size_t i = 0; i < targets.size(); ++i) {
        if (cancel && cancel->cancelled()) break;
        // Every query starts from the client defaults.
        HttpClient client(service.httpSettings());
        const UpdateTarget& target = targets[i];
        const UpdateInfo info = queryUpdate(client, url, updateKey(target), target.version, target.hexadecimal(), cancel);
        out.rows[i] = rowFromQuery(target, info);
        if (info.reached) {
            ++out.reachedCount;
            // The date is written after every answered query rather than once at the end, so a
            // check cancelled midway still records it.
            writeLastCheckDate(todayText());
        }
        if (rowDone) rowDone(i, out.rows[i]);
    }
    out.state = stateAfterCheck(out.rows);
    return out;
}

}  // namespace vizor
