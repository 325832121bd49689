// vizorctl info: every supported device read with its own sequences, printed as JSON.
#include <array>
#include <optional>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/interface_probe.h"
#include "devices/read_sequences.h"
#include "transport/result_codes.h"

namespace vizor::cli {

namespace {

// How the identity is read: a full read whose key table has three bytes per key, a full read with
// one byte per key, or the device info block only.
enum class IdentityRead { fullKeyTable, fullKeyByteTable, infoOnly };

// How each kind is connected and read, as its panel does it.
struct ReadPlan {
    // Used by planFor to match the slot-table row's kind.
    DeviceKind kind;
    // The name printed in the JSON "device" field and in error lines.
    const char* device;
    // The name printed in the JSON "link" field.
    const char* link;
    // 1 is wired, 2 is receiver; 2 alone opens the interface in receiver mode, and any non-zero
    // value is passed to setLinkMode.
    int linkMode;  // 0: the channel keeps its initial settings (pad, headset)
    IdentityRead identity;
    // Passed to readConfiguration as the record's shape.
    ConfigRecordShape config;
    // When false, no status block is read and the battery, charge and wireless fields are left
    // out.
    bool readsStatus;
};

// Six plans, one per kind. Kinds without a plan are skipped by runInfo.
constexpr std::array<ReadPlan, 6> kPlans{{
    {DeviceKind::mouseWired, "mouse", "cable", 1, IdentityRead::fullKeyTable, kMouseConfigShape, true},
    {DeviceKind::mouseReceiver, "mouse", "receiver", 2, IdentityRead::fullKeyTable, kMouseConfigShape, true},
    {DeviceKind::mousePad, "mousepad", "cable", 0, IdentityRead::infoOnly, kShortConfigShape, true},
    {DeviceKind::headset, "headset", "cable", 0, IdentityRead::infoOnly, kShortConfigShape, true},
    {DeviceKind::keyboardWired, "keyboard", "cable", 1, IdentityRead::fullKeyByteTable, kShortConfigShape, false},
    {DeviceKind::keyboardReceiver, "keyboard", "receiver", 2, IdentityRead::fullKeyByteTable, kShortConfigShape,
     false},
}};

const ReadPlan* planFor(DeviceKind kind) {
    for (const ReadPlan& p : kPlans)
        if (p.kind == kind) return &p;
    return nullptr;
}

// Writes lowercase two-digit bytes with no separator and stops at count or the container's size,
// whichever comes first, so an overlong count never reads past the end.
template <typename Bytes>
std::string hex(const Bytes& bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count && i < bytes.size(); ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

// %04x pads to four digits: 0x1a gives "001a". The 8-byte buffer holds the four digits and the
// terminator.
std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Runs the plan's sequences, filling `entry`; the first failing step ends the device's read.
// Returns an error text, or nothing on success.
std::optional<std::string> readDevice(const ReadPlan& plan, CommandChannel& channel, Json::Value& entry) {
    // Reads the device info only, or the full identity with the key-table kind the plan names.
    FullReadResult identity = plan.identity == IdentityRead::infoOnly
                                  ? readIdentity(channel)
                                  : readFull(channel, plan.identity == IdentityRead::fullKeyTable
                                                          ? KeyTableKind::keyTable
                                                          : KeyTableKind::keyByteTable);
    if (identity.result != kOk) return "device info read failed: " + resultText(identity.result);
    entry["deviceInfo"] = hex(identity.deviceInfo, identity.deviceInfo.size());
    if (plan.identity != IdentityRead::infoOnly) {
        // k is the device's reported key count. The layout is dumped as 3*k bytes, and the table
        // as 3*k bytes for a key table or k for a byte table; for example, k = 10 gives 30 layout
        // bytes and 30 or 10 table bytes.
        const size_t k = static_cast<size_t>(identity.keyCount());
        entry["keyCount"] = static_cast<int>(k);
        entry["keyLayout"] = hex(identity.keyLayout, 3 * k);
        entry["keyTable"] = hex(identity.keyTable, plan.identity == IdentityRead::fullKeyTable ? 3 * k : k);
    }

    ConfigReadResult config = readConfiguration(channel, plan.config);
    if (config.result != kOk) return "configuration read failed: " + resultText(config.result);
    entry["profileSlot"] = config.slot;
    entry["config"] = hex(config.record, config.record.size());

    // Battery and charge state are taken from bytes 0 and 1 of the block, and for the mouse pad
    // the phone type from byte 5.
    if (plan.readsStatus) {
        StatusReadResult status = readStatusBlock(channel);
        if (status.result != kOk) return "status read failed: " + resultText(status.result);
        entry["status"] = hex(status.block, status.block.size());
        entry["battery"] = status.block[0];
        entry["chargeState"] = status.block[1];
        entry["wireless"] = channel.receiverMode();
        if (plan.kind == DeviceKind::mousePad) entry["phoneType"] = status.block[5];
    }
    return std::nullopt;
}

}  // namespace

// Lists the HID interfaces, takes those whose slot-table row has the command role and a plan, and
// reads each one: open, set the link, mark connected, read, unmark, close. Every device gets an
// entry, with an error field when a step fails. Returns 2 on any argument, and 1 when nothing was
// found or any read failed.
int runInfo(CliContext& context, const std::vector<std::string>& args) {
    if (!args.empty()) {
        context.err << "vizorctl info: unknown argument \"" << args.front() << "\"\n";
        return 2;
    }
    std::vector<ProbedInterface> interfaces;
    if (!probeInterfaces(context.backend, interfaces)) {
        context.err << "vizorctl info: the HID interfaces could not be listed\n";
        return 1;
    }
    Json::Value devices(Json::arrayValue);
    bool failed = false;
    for (const ProbedInterface& p : interfaces) {
        // A negative slotRow means the interface matched no slot-table row.
        if (p.slotRow < 0) continue;
        const SlotRow& row = kSlotTable[static_cast<size_t>(p.slotRow)];
        // Only the command-role interface is read, so a device exposing several interfaces is
        // listed once through its command interface.
        const ReadPlan* plan = row.role == kRoleCommand ? planFor(row.kind) : nullptr;
        if (!plan) continue;

        Json::Value entry(Json::objectValue);
        entry["device"] = plan->device;
        entry["link"] = plan->link;
        entry["path"] = p.path;
        entry["vendorId"] = hex4(p.vendorId);
        entry["productId"] = hex4(p.productId);

        CommandChannel channel(context.backend);
        // Link mode 2 opens in receiver mode; 0 and 1 open wired.
        const LinkMode mode = plan->linkMode == 2 ? LinkMode::receiver : LinkMode::wired;
        std::optional<std::string> error;
        // openInterface reports success as 1; any other value skips the read.
        if (channel.openInterface(mode, p.path) != 1) {
            error = "the command interface could not be opened";
        } else {
            // Zero leaves the channel's initial settings, as the pad and headset need.
            if (plan->linkMode) channel.setLinkMode(plan->linkMode);
            channel.setConnected(true);
            error = readDevice(*plan, channel, entry);
            // The connected flag is cleared before closing, and the interface is closed with the
            // same mode it was opened with.
            channel.setConnected(false);
            channel.closeInterface(mode);
        }
        // A failure is kept in the entry and on stderr, and the loop moves on, so one bad device
        // does not hide the others.
        if (error) {
            failed = true;
            entry["error"] = *error;
            context.err << "vizorctl info: " << plan->device << " (" << plan->link << "): " << *error << "\n";
        }
        devices.append(entry);
    }
    Json::Value root(Json::objectValue);
    root["devices"] = devices;
    Json::StreamWriterBuilder builder;
    // Two-space indentation, unlike the one-line output of the audio and headset commands.
    builder["indentation"] = "  ";
    context.out << Json::writeString(builder, root) << "\n";
    // The JSON, with an empty array, is printed even when no device was found; the exit status
    // then is 1.
    if (devices.empty()) {
        context.err << "vizorctl info: no supported device found\n";
        return 1;
    }
    return failed ? 1 : 0;
}

}  // namespace vizor::cli
