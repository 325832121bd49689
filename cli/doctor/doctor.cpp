/*
 * Collects the running process's identity and the real system paths into a System, runs the four
 * check groups over it and a HID backend, and renders their findings as aligned text lines or one
 * JSON document. The checks only read the System they are given, so tests can pass one of their
 * own.
 */
#include "cli/doctor/doctor.h"

#include <unistd.h>

#include <cstdlib>

#include <json/json.h>

#include "cli/doctor/file_access.h"
#include "profiles/data_paths.h"

namespace vizor::cli::doctor {

System System::current() {
    System system;
    system.dataDir = dataDirectory();
    // An unset variable and one set to the empty string both come back as "", so the checks cannot
    // tell them apart.
    system.env = [](const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::string(value) : std::string();
    };
    system.user.uid = ::geteuid();
    system.user.name = userName(system.user.uid);
    // With a size of 0, getgroups only reports how many supplementary groups there are. The second
    // call fills the vector, and any count mismatch drops the whole list rather than keep part of
    // it.
    const int count = ::getgroups(0, nullptr);
    system.user.groups.resize(count > 0 ? size_t(count) : 0);
    if (count > 0 && ::getgroups(count, system.user.groups.data()) != count) system.user.groups.clear();
    // The effective group is appended afterwards, so it is present even when the supplementary
    // list was cleared.
    system.user.groups.push_back(::getegid());
    system.self = ::getpid();
    return system;
}

std::vector<Finding> runAll(const System& system, const std::shared_ptr<HidBackend>& backend) {
    std::vector<Finding> all;
    // A braced list is evaluated left to right, so the findings come in the order udev, devices,
    // folders, session.
    for (auto&& part : {checkUdevAndNodes(system), checkDevices(backend), checkFolders(system), checkSession(system)})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool allWell(const std::vector<Finding>& findings) {
    for (const Finding& f : findings)
        if (f.status == Status::fail) return false;
    return true;
}

std::string statusName(Status status) {
    switch (status) {
        case Status::ok: return "ok";
        case Status::note: return "note";
        case Status::fail: return "FAIL";
    }
    return "?";
}

std::string formatLine(const Finding& finding) {
    std::string status = statusName(finding.status);
    // Pads each status to five columns so the check names line up: "ok" becomes "ok   " and "FAIL"
    // becomes "FAIL ".
    status.resize(5, ' ');
    std::string line = status + finding.check + ": " + finding.found;
    if (!finding.fix.empty()) line += "  -> fix: " + finding.fix;
    return line;
}

std::string formatJson(const std::vector<Finding>& findings) {
    Json::Value root(Json::objectValue);
    root["ok"] = allWell(findings);
    Json::Value checks(Json::arrayValue);
    for (const Finding& f : findings) {
        Json::Value entry(Json::objectValue);
        entry["check"] = f.check;
        // The JSON holds "fail" in lower case, while the text lines show "FAIL".
        entry["status"] = f.status == Status::fail ? "fail" : statusName(f.status);
        entry["found"] = f.found;
        entry["fix"] = f.fix;
        checks.append(entry);
    }
    root["checks"] = checks;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
}

}  // namespace vizor::cli::doctor
