// The supported devices present, each asked for its info block; through the receiver, whether the
// mouse behind it answers. Only reads: nothing is written to a device.
#include <array>
#include <cstdio>

#include "cli/doctor/doctor.h"
#include "cli/interface_probe.h"
#include "transport/command_channel.h"
#include "transport/result_codes.h"

namespace vizor::cli::doctor {
namespace {

// Asks every supported device present for its info block and reports the outcome as Findings.
// checkDevices lists the HID interfaces with probeInterfaces and keeps those whose slot row has
// the command role. askDevice opens a CommandChannel on each one, sets the link mode and connected
// flag, reads the info block, and for a receiver also checks whether the mouse behind it answers.
// Then it closes the channel. A missing backend, a failed listing or no command interface at all
// each give one failing finding.
bool isReceiver(DeviceKind kind) {
    return kind == DeviceKind::mouseReceiver || kind == DeviceKind::keyboardReceiver;
}
// The mouse pad and the headset are not given a link mode; every other kind is.
bool setsLinkMode(DeviceKind kind) {
    return kind != DeviceKind::mousePad && kind != DeviceKind::headset;
}

// For a receiver, a "receiver link" finding is appended before the device's own finding; when the
// interface cannot be opened, only the device finding is appended and the link is not checked.
void askDevice(const std::shared_ptr<HidBackend>& backend, const ProbedInterface& p, DeviceKind kind,
               std::vector<Finding>& findings) {
    const std::string name(kindName(kind));
    Finding device{"device", Status::ok, name + " at " + p.path, ""};
    CommandChannel channel(backend);
    // Receivers are opened in receiver mode and every other kind in wired mode; the same mode is
    // used to close the interface.
    const LinkMode mode = isReceiver(kind) ? LinkMode::receiver : LinkMode::wired;
    if (channel.openInterface(mode, p.path) != kOk) {
        device.status = Status::fail;
        device.found += ": its command interface cannot be opened (see the access lines above)";
        device.fix = "vizorctl doctor  # after fixing the access lines";
        findings.push_back(device);
        return;
    }
    if (setsLinkMode(kind)) channel.setLinkMode(static_cast<int>(mode));
    channel.setConnected(true);
    std::array<uint8_t, 34> info{};
    // The info block is read before the link check, and the result is judged after it.
    const int result = channel.ReadDeviceInfo(info.data());
    if (isReceiver(kind)) {
        const bool linked = channel.CheckReceiverLink();
        Finding link{"receiver link", linked ? Status::ok : Status::fail, "", ""};
        link.found = linked ? "the receiver reaches the mouse" : "the receiver is plugged in but the mouse does not answer it";
        if (!linked) link.fix = "switch the mouse on (or charge it) and keep it near the receiver; or plug in its cable";
        findings.push_back(link);
    }
    if (result == kOk) {
        char version[32];
        // The firmware version is bytes 1 and 2, low byte first, e.g. info[1] = 0x34 and info[2] =
        // 0x12 print as "0x1234".
        std::snprintf(version, sizeof version, "0x%04x", unsigned(info[1] | (info[2] << 8)));
        device.found += ": answers (firmware " + std::string(version) + ")";
    } else if (result == kReceiverNoDevice) {
        device.status = Status::fail;
        device.found += ": the receiver answers for it, the mouse does not";
        device.fix = "switch the mouse on (or charge it) and keep it near the receiver; or plug in its cable";
    } else {
        device.status = Status::fail;
        device.found += ": does not answer (" + resultText(result) + ")";
        device.fix = "unplug it and plug it in again; if it stays silent: VIZOR_LOG=/tmp/vizor.log vizorctl info, "
                     "and report the log";
    }
    // Once the interface is open, every path clears the connected flag and closes it before the
    // finding is stored.
    channel.setConnected(false);
    channel.closeInterface(mode);
    findings.push_back(device);
}

}  // namespace

// Interfaces with no slot row (slotRow < 0) are skipped, and a device with several interfaces is
// asked once for each command-role interface.
std::vector<Finding> checkDevices(const std::shared_ptr<HidBackend>& backend) {
    std::vector<Finding> findings;
    std::vector<ProbedInterface> interfaces;
    if (!backend || !probeInterfaces(backend, interfaces)) {
        findings.push_back({"device", Status::fail, "the HID interfaces cannot be listed", "ls -l /dev/hidraw*"});
        return findings;
    }
    for (const ProbedInterface& p : interfaces) {
        if (p.slotRow < 0) continue;
        const SlotRow& row = kSlotTable[static_cast<size_t>(p.slotRow)];
        if (row.role == kRoleCommand) askDevice(backend, p, row.kind, findings);
    }
    // askDevice always appends at least one finding, so the list is empty only when no command
    // interface was found.
    if (findings.empty())
        findings.push_back({"device", Status::fail, "no supported device found",
                            "plug in the mouse, its receiver, the mouse pad or the headset (vizorctl list shows "
                            "every HID interface present)"});
    return findings;
}

}  // namespace vizor::cli::doctor
