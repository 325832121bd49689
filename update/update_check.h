#pragma once
// The check: one query per target, each answer turned into a row, and the state the window
// shows afterwards. Used by the settings window's check worker and by `vizorctl update check`.

#include <functional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "update/update_query.h"
#include "update/update_row.h"
#include "update/update_service.h"
#include "update/update_target.h"

namespace vizor {

// The row as it stands before its query: current version, status 7.
UpdateRow initialRow(const UpdateTarget& target);
// The row after its query.
UpdateRow rowFromQuery(const UpdateTarget& target, const UpdateInfo& info);

struct CheckOutcome {
    std::vector<UpdateRow> rows;
    int state = kCheckRunning;
    int reachedCount = 0;
};

// The state after a check: 1 when some row can be updated, else 2 when no query reached the
// service, else 4.
int stateAfterCheck(const std::vector<UpdateRow>& rows);

// Queries every target in order; `rowDone` is called after each (on the calling thread). The
// date of the check is written to "updatetime.config" after each row the service answered.
// A cancelled check stops before the next query; the rows not asked keep their initial form.
CheckOutcome checkForUpdates(const std::vector<UpdateTarget>& targets, const UpdateService& service,
                             HttpCancel* cancel = nullptr,
                             const std::function<void(size_t index, const UpdateRow&)>& rowDone = {});

}  // namespace vizor
