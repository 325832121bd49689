// vizorctl mousepad: the pad's light record, profile and info block as JSON, every lighting
// edit of its page (stored in the active profile, saved and written to the pad), same mode,
// the preview of its effect and its profile commands.
#include <chrono>
#include <cstdio>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/json_output.h"
#include "cli/command_light.h"
#include "cli/find_device.h"
#include "cli/interface_probe.h"
#include "cli/profile_commands.h"
#include "devices/device_factory.h"
#include "devices/device_tables.h"
#include "devices/light_profile.h"
#include "devices/mousepad_device.h"
#include "devices/same_mode.h"
#include "transport/result_codes.h"

namespace vizor::cli {

namespace {

using namespace std::chrono_literals;

// Other devices' connect timers run this long after the first pass (same mode needs them).
constexpr auto kOthersConnect = 200ms;
// Dispatches the "mousepad" subcommand. All arguments are parsed first, and a bad one gives exit 2
// before any device is looked for. The preview and the profile commands that need no device are
// answered from a freshly built StoredLightProfile and return without opening a session. Every
// other command opens a DeviceSession, finds the pad and acts on it. Show, same mode and a light
// edit the pad accepted all print the same JSON from stateJson, while a missing pad or a refused
// write prints to the error stream and gives exit 1.
constexpr std::string_view kProfilePrefix = "vizorctl mousepad profile";

// The caller picks the stream: every use here passes context.err, after an error message.
void printUsage(std::ostream& out) {
    out << "usage: vizorctl mousepad show\n"
        << "       vizorctl mousepad " << kLightUsage << "\n"
        << "       vizorctl mousepad light same-mode   (the pad's effect on every connected device)\n"
        << profileUsage("vizorctl mousepad profile");
}

// Appends each byte as a number in array order; with N of 0 the result is still an empty JSON
// array, not null, because the value starts as arrayValue.
template <size_t N>
Json::Value bytesJson(const std::array<uint8_t, N>& bytes) {
    Json::Value out(Json::arrayValue);
    for (uint8_t b : bytes)
        out.append(b);
    return out;
}

// Read after the edit or same-mode step has run, so the JSON shows the pad as it stands after the
// write; an empty profile name becomes JSON null instead of "".
Json::Value stateJson(const CPellwickMousePadDevice& pad) {
    Json::Value root(Json::objectValue);
    root["light"] = lightJson(pad.getLightInfo(), pad.lightCatalogue());
    root["record"] = bytesJson(pad.lightRecord());
    root["profile"] = pad.getProfileName().empty() ? Json::Value(Json::nullValue) : Json::Value(pad.getProfileName());
    root["info"] = bytesJson(pad.deviceInfo());
    root["lightSync"] = pad.lightSync();
    return root;
}

// The LED count comes from the panel table row of the pad's device type, so the preview works with
// no pad connected.
int ledCountOfPad() { return kPanelTable[kMousePadDeviceType].ledCount; }

}  // namespace

// Exit codes: 2 for usage errors, 1 when no pad answers or the pad refuses a write, 0 otherwise.
int runMousePad(CliContext& context, const std::vector<std::string>& args) {
    if (args.empty()) {
        printUsage(context.err);
        return 2;
    }
    const std::string& what = args[0];
    // The words after the subcommand, e.g. "mousepad light same-mode" gives what = "light" and
    // rest = {"same-mode"}.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    std::optional<LightEditArgs> edit;
    bool sameMode = false;
    std::string error;
    if (what == "show") {
        if (!rest.empty())
            error = "\"show\" takes no arguments";
    } else if (what == "light" && !rest.empty() && rest[0] == "preview") {
        const auto ms = previewDuration(rest, error);
        if (!ms) {
            context.err << "vizorctl mousepad: " << error << "\n";
            return 2;
        }
        StoredLightProfile profile("MousePad", static_cast<int>(DeviceKind::mousePad), CatalogueType::mousePad);
        printJson(context.out, lightPreviewJson(EngineKind::pad, ledCountOfPad(), profile.lightInfo(),
                                                profile.zones(), profile.userEffect(), *ms));
        return 0;
    } else if (what == "light" && rest.size() == 1 && rest[0] == "same-mode") {
        sameMode = true;
    } else if (what == "light") {
        edit = parseLightEdit(rest, error);
    } else if (what == "profile" && !profileCommandNeedsDevice(rest)) {
        // The profile list is there without the pad.
        StoredLightProfile files("MousePad", static_cast<int>(DeviceKind::mousePad), CatalogueType::mousePad);
        return runProfileCommand(context, *files.store(), rest, {}, kProfilePrefix);
    } else if (what != "profile") {
        error = "unknown mousepad command \"" + what + "\"";
    }
    // Every parse error is reported here, before the session is opened, so a typo never waits for
    // devices.
    if (!error.empty()) {
        context.err << "vizorctl mousepad: " << error << "\n";
        printUsage(context.err);
        return 2;
    }

    DeviceSession session(context);
    auto* pad = session.find<CPellwickMousePadDevice>(kMousePadDeviceType);
    int status = 0;
    if (!pad) {
        context.err << "vizorctl mousepad: no mouse pad answered\n";
        status = 1;
    } else if (what == "show") {
        printJson(context.out, stateJson(*pad));
    } else if (what == "profile") {
        // This is the pad's own profile store, not the device-free one above, so select and reset
        // also reach the pad.
        ProfileStore& store = *pad->profile().store();
        // Turns the pad's last write result into an exit status: 0 for kOk, otherwise the reason
        // is printed and 1 is returned.
        auto written = [&] {
            if (pad->lastWriteResult() == kOk)
                return 0;
            context.err << "vizorctl mousepad: the pad did not take the profile: "
                        << resultText(pad->lastWriteResult()) << "\n";
            return 1;
        };
        ProfileDeviceHooks hooks;
        // An index the store rejects gives 1 without touching the pad; otherwise the pad switches
        // to the newly selected profile name and the write is judged.
        hooks.select = [&](int index) {
            if (!store.selectProfile(index).ok())
                return 1;
            pad->pickProfile(store.profileName());
            return written();
        };
        // Restores the defaults, writes the configuration to the pad, then reports through
        // written.
        hooks.reset = [&] {
            pad->resetToDefault();
            pad->writeConfiguration(0, 0);
            return written();
        };
        status = runProfileCommand(context, store, rest, hooks, kProfilePrefix);
    } else if (sameMode) {
        // The predicate is never true, so the loop runs for the whole of kOthersConnect and other
        // devices get that time to connect before same mode is checked and applied.
        session.loop().runUntil([] { return false; }, kOthersConnect);
        if (!sameModeOffered(*pad)) {
            context.err << "vizorctl mousepad: same mode is not offered for this effect"
                        << (pad->syncPossible() ? "" : " (no other device is connected)") << "\n";
            status = 1;
        } else {
            applySameMode(*pad, managedDevices(session.manager()));
            printJson(context.out, stateJson(*pad));
        }
    } else if (pad->editLight(edit->control, edit->value) != kOk) {
        context.err << "vizorctl mousepad: stored in the profile, but the pad did not take it: "
                    << resultText(pad->lastWriteResult()) << "\n";
        status = 1;
    } else {
        printJson(context.out, stateJson(*pad));
    }
    return status;
}

}  // namespace vizor::cli
