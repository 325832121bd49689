// vizorctl update: the update check of the settings window from the command line. "check" asks
// the service about the application and every connected device with a firmware version;
// "download TARGET" fetches that row's package into the private download folder (it never
// opens or runs it).
#include <chrono>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/find_device.h"
#include "cli/json_output.h"
#include "devices/device_factory.h"
#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_device.h"
#include "devices/update_targets.h"
#include "profiles/data_paths.h"
#include "update/package_download.h"
#include "update/update_check.h"

namespace vizor::cli {

namespace {

using namespace std::chrono_literals;

// Runs the update check or a package download from the command line. Both go through check(): a
// DeviceSession finds the connected devices, updateTargets turns them into targets, and
// checkForUpdates asks the service chosen by the environment. "check" prints the state and rows as
// JSON. "download" runs the check without printing, finds the row for the target, and fetches its
// package into updateDownloadFolder, with a percent counter on the error stream. Exit 1 when the
// service is not reached or the download fails, 2 on bad usage.
const char* kUsage =
    "usage: vizorctl update check\n"
    "       vizorctl update download TARGET   (TARGET: a row's name from \"check\", e.g. MS or AP)\n"
    "The service is VIZOR_UPDATE_URL (a base URL ending in /api/) or the built-in one;\n"
    "VIZOR_UPDATE_CA=FILE adds a trusted CA; VIZOR_UPDATE_ALLOW_HTTP=1 lets a package come over plain\n"
    "http when its host offers no https.\n";

// The targets of the devices connected now, found the way the suite finds them.
std::vector<UpdateTarget> connectedTargets(CliContext& context) {
    // The session and its devices live only for this call; the targets come back as a vector of
    // values.
    DeviceSession session(context);
    // The mouse reports its firmware version once it has been read after connecting.
    session.loop().runUntil(
        [&] {
            const CPellwickMouseDevice* mouse = session.manager().mouse();
            return session.firstPassDone() && (!mouse || !mouse->connected() || mouse->firmwareVersion() != 0);
        },
        kFindTimeout);
    return updateTargets(session.manager());
}

// Two ids are kept apart: "deviceId" holds the service's device id and "device" holds the row's
// own deviceId.
Json::Value rowJson(const UpdateRow& row) {
    Json::Value v;
    v["target"] = row.target;
    v["key"] = row.key;
    v["current"] = row.current;
    v["latest"] = row.latest;
    v["status"] = row.status;
    v["name"] = row.name;
    v["path"] = row.path;
    v["deviceId"] = row.serviceDeviceId;
    v["device"] = row.deviceId;
    return v;
}

// The outcome is filled whether or not print is set, so download can pick its row from the same
// rows; a reachedCount of 0 gives 1 even after the JSON is printed.
int check(CliContext& context, CheckOutcome& outcome, bool print) {
    const UpdateService service = updateServiceFromEnvironment();
    outcome = checkForUpdates(connectedTargets(context), service);
    if (print) {
        Json::Value out;
        out["state"] = outcome.state;
        out["rows"] = Json::Value(Json::arrayValue);
        for (const UpdateRow& row : outcome.rows) out["rows"].append(rowJson(row));
        printJson(context.out, out);
    }
    if (outcome.reachedCount == 0) {
        context.err << "vizorctl update: the update service (" << service.updatesUrl() << ") was not reached\n";
        return 1;
    }
    return 0;
}

int download(CliContext& context, const std::string& targetName) {
    CheckOutcome outcome;
    if (check(context, outcome, false) != 0) return 1;
    const UpdateRow* row = nullptr;
    // When several rows share the target name, the last one wins.
    for (const UpdateRow& r : outcome.rows)
        if (r.target == targetName) row = &r;
    if (!row) {
        context.err << "vizorctl update: no row \"" << targetName << "\" (rows are the application and the "
                    << "connected devices with a firmware version)\n";
        return 1;
    }
    if (!rowSelectable(row->status)) {
        context.err << "vizorctl update: \"" << targetName << "\" is up to date: nothing to download\n";
        return 1;
    }
    const UpdateService service = updateServiceFromEnvironment();
    const std::string folder = updateDownloadFolder();
    // -1 means no percentage has been printed yet, which also decides whether the final newline is
    // needed.
    int lastPercent = -1;
    const PackageDownload result = downloadPackage(
        service.httpSettings(), row->path, service.allowPlainHttp, folder, packageFileName(row->name, row->target),
        [&](long long total, long long received) {
            // An unknown or zero total prints nothing and keeps the division below from dividing
            // by zero.
            if (total <= 0) return;
            // E.g. 512 of 2048 bytes gives 25; "\r" rewrites the same line, and only when the
            // whole percentage changes.
            const int percent = static_cast<int>(received * 100 / total);
            if (percent != lastPercent) context.err << "\r" << (lastPercent = percent) << "%" << std::flush;
        });
    if (lastPercent >= 0) context.err << "\n";
    Json::Value out;
    out["target"] = row->target;
    out["status"] = result.ok ? kRowDownloaded : kRowFailed;
    // On failure "file" is an empty string, and the service's error goes to the error stream.
    out["file"] = result.ok ? result.file : std::string();
    printJson(context.out, out);
    if (!result.ok) {
        context.err << "vizorctl update: download of " << row->path << " failed: " << result.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int runUpdate(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "check") {
        CheckOutcome outcome;
        return check(context, outcome, true);
    }
    // Any other shape, including extra words after "check" or "download TARGET", prints the usage
    // and gives 2.
    if (args.size() == 2 && args[0] == "download") return download(context, args[1]);
    context.err << kUsage;
    return 2;
}

}  // namespace vizor::cli
