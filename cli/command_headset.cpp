// vizorctl headset: the headset's audio settings and lights as JSON, every edit of its equaliser,
// microphone and voice-effect controls, done by the same audio object the page drives (written
// to the chip, then stored in the active profile), and its light edits and frames.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

#include <json/json.h>

#include "cli/arguments.h"
#include "cli/cli_command.h"
#include "cli/command_light.h"
#include "cli/find_device.h"
#include "cli/headset_chip.h"
#include "cli/interface_probe.h"
#include "cli/json_output.h"
#include "cli/language_text.h"
#include "devices/device_factory.h"
#include "devices/device_tables.h"
#include "devices/headset_device.h"
#include "devices/stored_headset_profile.h"
#include "headset/headset_audio.h"
#include "lighting/light_engine.h"
#include "transport/result_codes.h"

namespace vizor::cli {
namespace {

// The usage text printed with every argument error (exit 2); each line's ranges match the checks
// in parseEdit and parseLightRequest.
const char* kUsage =
    "usage: vizorctl headset show\n"
    "       vizorctl headset eq 1-13                 (preset 1-12, 13: the selected custom curve)\n"
    "       vizorctl headset eq-band BAND VALUE      (BAND 0-9, VALUE -20..20)\n"
    "       vizorctl headset curve-save [NAME]       (no name: overwrite the selected curve)\n"
    "       vizorctl headset curve-select INDEX | curve-delete INDEX\n"
    "       vizorctl headset mic on|off | mic-level 0-100\n"
    "       vizorctl headset monitor on|off | monitor-level 0-100\n"
    "       vizorctl headset voice on|off | voice-effect 1-4\n"
    "       vizorctl headset light effect N | brightness 0-4 | speed 0-4 | direction 0|1 | multicolour on|off |\n"
    "             colour RRGGBB | red|green|blue TEXT   (stored, written, one frame's light reports sent)\n"
    "       vizorctl headset light preview --ms N       (the frames pushed to the headset for N ms)\n";

using namespace std::chrono_literals;

// Upper bound for "light preview --ms": 60,000 ms, one minute of running the session's event loop.
constexpr int kMaxPushPreviewMs = 60'000;

// A missing chip device becomes JSON null rather than an empty object, so an absent device can be
// told apart from one with zero fields.
Json::Value deviceJson(const std::optional<VizorChipDevice>& device) {
    if (!device) return Json::nullValue;
    Json::Value value;
    value["id"] = device->id;
    value["type"] = device->type;
    value["state"] = device->state;
    return value;
}

Json::Value rangeJson(const VolumeRange& range) {
    Json::Value value;
    value["present"] = range.present;
    value["max"] = range.maximum;
    value["min"] = range.minimum;
    value["step"] = range.step;
    value["level"] = range.level;
    return value;
}

// The settings keys are written exactly as spelled here and differ from the field names, so
// renaming a key changes the printed JSON. Bands, curve names, the selected curve and both volume
// ranges come straight from the audio object's current state.
Json::Value stateJson(const HeadsetAudio& audio, const std::string& libraryPath) {
    Json::Value out;
    out["library"]["loaded"] = audio.libraryLoaded();
    out["library"]["path"] = libraryPath;
    out["outputDevice"] = deviceJson(audio.outputDevice());
    out["microphoneDevice"] = deviceJson(audio.microphoneDevice());
    const auto& s = audio.settings();
    Json::Value& settings = out["settings"];
    settings["MagicEnable"] = s.magicEnable;
    settings["MagicType"] = s.magicType;
    settings["EqType"] = s.eqType;
    settings["CustomEqSeletIndex"] = s.customEqSelectIndex;
    settings["MicInSelect"] = s.micInSelect;
    settings["MicInValue"] = s.micInValue;
    settings["MicMoniterSelect"] = s.micMonitorSelect;
    settings["MicMoniterValue"] = s.micMonitorValue;
    out["bands"] = Json::arrayValue;
    for (int band : audio.bands()) out["bands"].append(band);
    out["curves"] = Json::arrayValue;
    for (const auto& name : audio.customNames()) out["curves"].append(name);
    out["selectedCurve"] = audio.selectedCurve();
    out["microphone"] = rangeJson(audio.microphoneRange());
    out["monitoring"] = rangeJson(audio.monitorRange());
    return out;
}

// One edit: its arguments checked before anything is opened; true when the headset took it.
using Edit = std::function<bool(HeadsetAudio&, std::ostream& err)>;

// Turns the words after "headset" into an Edit without touching any device, so bad arguments exit
// 2 before the chip library is loaded. Returns nothing for an unknown verb or bad arguments. args
// must not be empty; runHeadset checks this.
std::optional<Edit> parseEdit(const std::vector<std::string>& args) {
    const std::string& verb = args[0];
    // one() gives the argument only when exactly one follows the verb, so "eq 3 4" is refused
    // rather than read as 3.
    auto one = [&]() -> const std::string* { return args.size() == 2 ? &args[1] : nullptr; };
    // ranged() is nothing when there is not exactly one argument or when it falls outside [min,
    // max].
    auto ranged = [&](int min, int max) -> std::optional<int> {
        return one() ? intArgument(*one(), min, max) : std::nullopt;
    };
    // The nested ifs have no braces, so a bad argument falls through to the later tests and
    // finally to nullopt. The comma operator discards applyEqType's result, so this edit always
    // counts as taken.
    if (verb == "eq")
        if (auto n = ranged(1, kCustomEqPreset))
            return Edit([preset = *n](HeadsetAudio& a, std::ostream&) { return a.applyEqType(preset), true; });
    // The band must be 0 to kEqBandCount-1 and the value kMinBandValue to kMaxBandValue; setBand's
    // result is discarded, so a parsed eq-band edit always reports success.
    if (verb == "eq-band" && args.size() == 3) {
        auto band = intArgument(args[1], 0, kEqBandCount - 1);
        auto value = intArgument(args[2], kMinBandValue, kMaxBandValue);
        if (band && value)
            return Edit([b = *band, v = *value](HeadsetAudio& a, std::ostream&) { return a.setBand(b, v), true; });
    }
    // Takes zero or one name; no name passes an empty string, which saveCustomEq uses to overwrite
    // the selected curve. Only a result of 1 succeeds. A result of 0 prints the duplicate-name
    // message, and a negative result prints a reason chosen by whether a name was given.
    if (verb == "curve-save" && args.size() <= 2) {
        std::string name = args.size() == 2 ? args[1] : std::string();
        return Edit([name](HeadsetAudio& a, std::ostream& err) {
            const int result = a.saveCustomEq(name);
            if (result == 0) err << "vizorctl headset: " << messageLine(kDuplicateCurveNameText) << "\n";
            if (result < 0)
                err << "vizorctl headset: curve not saved ("
                    << (name.empty() ? "no curve selected" : "20 curves are stored already") << ")\n";
            return result == 1;
        });
    }
    // 0 to 1000 is only a syntax bound; selectCustomEq decides whether such a curve exists. A
    // delete first selects the curve and then deletes the selected one, so a failed select deletes
    // nothing.
    if (verb == "curve-select" || verb == "curve-delete")
        if (auto index = ranged(0, 1000)) {
            const bool remove = verb == "curve-delete";
            return Edit([i = *index, remove](HeadsetAudio& a, std::ostream& err) {
                if (!a.selectCustomEq(i)) {
                    err << "vizorctl headset: no custom curve " << i << "\n";
                    return false;
                }
                return remove ? a.deleteCustomEq() : true;
            });
        }
    using Toggle = bool (HeadsetAudio::*)();
    using Level = bool (HeadsetAudio::*)(int);
    // One row per switchable control: the on/off verb, the level verb, the toggle and level
    // members, and a pointer to the settings field that tells whether the control is currently on.
    struct Switch {
        const char* on;
        const char* level;
        Toggle toggle;
        Level setLevel;
        int32_t HeadsetSystemSetStages::*state;
    };
    static const Switch kSwitches[] = {
        {"mic", "mic-level", &HeadsetAudio::toggleMic, &HeadsetAudio::setMicLevel, &HeadsetSystemSetStages::micInSelect},
        {"monitor", "monitor-level", &HeadsetAudio::toggleMonitor, &HeadsetAudio::setMonitorLevel,
         &HeadsetSystemSetStages::micMonitorSelect},
    };
    for (const auto& item : kSwitches) {
        if (verb == item.on)
            if (auto on = one() ? onOffArgument(*one()) : std::nullopt)
                return Edit([item, wanted = *on](HeadsetAudio& a, std::ostream& err) {
                    // The chip offers only a toggle, so the current field is checked first. Asking
                    // for the state already held succeeds without writing; for example, "mic on"
                    // with micInSelect non-zero sends nothing.
                    if ((a.settings().*item.state != 0) == wanted) return true;
                    if ((a.*item.toggle)()) return true;
                    err << "vizorctl headset: the headset did not take " << item.on << " "
                        << (wanted ? "on" : "off") << "\n";
                    return false;
                });
        // Levels run 0 to 100; the setter's return decides success, and a refusal is reported with
        // the verb and value.
        if (verb == item.level)
            if (auto level = ranged(0, 100))
                return Edit([item, value = *level](HeadsetAudio& a, std::ostream& err) {
                    if ((a.*item.setLevel)(value)) return true;
                    err << "vizorctl headset: the headset did not take " << item.level << " " << value << "\n";
                    return false;
                });
    }
    // voice toggles only when the wanted state differs from magicEnable; toggleMagic's result is
    // not checked, so this edit always reports success.
    if (verb == "voice")
        if (auto on = one() ? onOffArgument(*one()) : std::nullopt)
            return Edit([wanted = *on](HeadsetAudio& a, std::ostream&) {
                if ((a.settings().magicEnable != 0) != wanted) a.toggleMagic();
                return true;
            });
    // Effect 1 to 4; as with eq, selectMagic's result is discarded by the comma operator.
    if (verb == "voice-effect")
        if (auto n = ranged(1, 4))
            return Edit([effect = *n](HeadsetAudio& a, std::ostream&) { return a.selectMagic(effect), true; });
    // Reached by any verb not matched above, or by a known verb whose arguments failed their
    // checks.
    return std::nullopt;
}

// Each report becomes lowercase hex pairs separated by single spaces; for example, bytes 0x0A and
// 0xFF give "0a ff".
Json::Value reportsJson(const HeadsetLightReports& reports) {
    Json::Value out(Json::arrayValue);
    for (const HeadsetLightReport& report : reports) {
        std::string hex;
        for (uint8_t b : report) {
            static const char* kDigits = "0123456789abcdef";
            if (!hex.empty()) hex += ' ';
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        out.append(hex);
    }
    return out;
}

// The headset's light state as the device holds it: decoded settings with their catalogue, the raw
// record bytes as numbers, the last reports sent as hex, and the profile name, or null when that
// name is empty.
Json::Value lightStateJson(const CPellwickDU6533Device& headset) {
    Json::Value out(Json::objectValue);
    out["light"] = lightJson(headset.getLightInfo(), headset.lightCatalogue());
    out["record"] = Json::arrayValue;
    for (uint8_t b : headset.lightRecord()) out["record"].append(b);
    out["reports"] = reportsJson(headset.lastLightReports());
    out["profile"] = headset.getProfileName().empty() ? Json::Value(Json::nullValue)
                                                      : Json::Value(headset.getProfileName());
    return out;
}

// The first frame the headset's engine gives for its light settings.
std::vector<uint32_t> firstFrame(const CPellwickDU6533Device& headset, HeadsetDeviceProfile& profile) {
    // A fresh engine sized to the headset's LED count from kPanelTable, given the device's light
    // settings and the profile's zones. A single step gives the one frame sent after an edit, not
    // a running animation.
    LightEngine engine(EngineKind::pad, kPanelTable[kHeadsetDeviceType].ledCount);
    engine.setSettings(LightSettings::from(headset.getLightInfo()));
    engine.setZones(profile.zones());
    engine.step();
    return engine.frame();
}

// What is asked of the lights: an edit, or the pushes of `ms` milliseconds.
struct LightRequest {
    // Set for an edit; previewMs then stays -1.
    std::optional<LightEditArgs> edit;
    // -1 means no preview. parseLightRequest sets exactly one of the two fields: an edit, or a
    // preview length from 0 up.
    int previewMs = -1;
};

// args[0] is "light", and rest drops it. A preview is accepted only in the exact form "preview
// --ms N". Anything else goes to parseLightEdit, which fills error on failure.
std::optional<LightRequest> parseLightRequest(const std::vector<std::string>& args, std::string& error) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (!rest.empty() && rest[0] == "preview") {
        const auto ms = rest.size() == 3 && rest[1] == "--ms" ? intArgument(rest[2], 0, kMaxPushPreviewMs)
                                                              : std::nullopt;
        if (!ms) {
            error = "\"light preview\" takes --ms N (0 to " + std::to_string(kMaxPushPreviewMs) + ")";
            return std::nullopt;
        }
        return LightRequest{std::nullopt, *ms};
    }
    auto edit = parseLightEdit(rest, error);
    if (!edit) return std::nullopt;
    return LightRequest{edit, -1};
}

// Opens a session over the stored-profile devices with the chip loader and looks up the headset by
// its device type. Returns 1 when none answers or a step fails; otherwise 0.
int runHeadsetLight(CliContext& context, const LightRequest& request) {
    DeviceSession session(context, storedProfileDevices(chipLoaderFor(context)));
    auto* headset = session.find<CPellwickDU6533Device>(kHeadsetDeviceType);
    int status = 0;
    if (!headset) {
        context.err << "vizorctl headset: no headset answered\n";
        status = 1;
    } else if (request.edit) {
        // A failed write is reported and sets the status, but the JSON is still printed below.
        if (headset->editLight(request.edit->control, request.edit->value) != kOk) {
            context.err << "vizorctl headset: stored in the profile, but the headset did not take it: "
                        << resultText(headset->lastWriteResult()) << "\n";
            status = 1;
        }
        // The frame's reports are sent even after a failed write. Their own failure is reported
        // only when the write succeeded, so only the first error appears.
        const int sent = headset->sendLightReports(firstFrame(*headset, headset->profile()));
        if (status == 0 && sent != kOk) {
            context.err << "vizorctl headset: the light reports did not reach the headset: " << resultText(sent)
                        << "\n";
            status = 1;
        }
        printJson(context.out, lightStateJson(*headset));
    } else {
        // The device's own push timer sends every changed frame, as in the suite.
        const uint64_t before = headset->lightPushes();
        // The condition never holds, so the loop runs for the full previewMs. The device's push
        // counter is read before and after, and the difference is printed as pushes.
        session.loop().runUntil([] { return false; }, std::chrono::milliseconds(request.previewMs));
        Json::Value out = lightStateJson(*headset);
        out["ms"] = request.previewMs;
        out["pushes"] = static_cast<Json::UInt64>(headset->lightPushes() - before);
        printJson(context.out, out);
    }
    return status;
}

}  // namespace

// Returns 2 on empty or bad arguments. Light requests take their own path. Other verbs are parsed
// before anything loads; then the chip library, the stored profile and the audio object are set
// up, the edit is applied, and the state JSON is printed in every case.
int runHeadset(CliContext& context, const std::vector<std::string>& args) {
    if (args.empty()) {
        context.err << kUsage;
        return 2;
    }
    if (args[0] == "light") {
        std::string error;
        const auto request = parseLightRequest(args, error);
        if (!request) {
            context.err << "vizorctl headset: " << error << "\n" << kUsage;
            return 2;
        }
        return runHeadsetLight(context, *request);
    }
    std::optional<Edit> edit;
    if (args[0] != "show") {
        edit = parseEdit(args);
        if (!edit) {
            context.err << "vizorctl headset: bad arguments for \"" << args[0] << "\"\n" << kUsage;
            return 2;
        }
    } else if (args.size() != 1) {
        context.err << "vizorctl headset: \"show\" takes no arguments\n";
        return 2;
    }

    std::string error;
    // A missing library does not stop show, whose JSON still prints with library.loaded false and
    // an empty path; an edit without the library exits 1.
    auto library = loadChipLibraryFor(context, &error);
    if (!library) context.err << "vizorctl headset: audio settings unavailable: " << error << "\n";
    StoredHeadsetProfile profile;
    // Notices raised while loading the stored profile go to stderr before the profile is used.
    for (const auto& notice : profile.takeNotices()) context.err << "vizorctl: " << notice << "\n";
    // The audio object is built on the library pointer, which may be null, and on this profile, so
    // its edits store into the same profile read below.
    HeadsetAudio audio(library.get(), profile);
    // initialise runs before any edit; its messages are drained to stderr so they print once.
    audio.initialise();
    for (const auto& message : audio.takeMessages()) context.err << "vizorctl headset: " << message << "\n";

    int status = 0;
    if (edit) {
        if (!library) {
            status = 1;
        } else if (!(*edit)(audio, context.err)) {
            status = 1;
        } else if (!profile.lastSaveError().empty()) {
            context.err << "vizorctl headset: profile not saved: " << profile.lastSaveError() << "\n";
            status = 1;
        }
    }
    // Printed after the edit, so the JSON shows the state that results, even when the edit failed.
    Json::Value out = stateJson(audio, library ? library->path() : std::string());
    // The light record as the profile holds it (the headset itself: "headset light").
    out["light"] = lightJson(profile.lightInfo(), profile.catalogue());
    printJson(context.out, out);
    return status;
}

// Rewrites "preview headset --ms N" as "light preview --ms N", so runHeadset checks "--ms" and its
// range in one place. Any other shape exits 2 with its own usage line.
int runHeadsetLightPreview(CliContext& context, const std::vector<std::string>& args) {
    // "preview headset --ms N": the headset's pushes (the device whose lights follow them).
    if (args.size() == 4 && args[0] == "preview" && args[1] == "headset")
        return runHeadset(context, {"light", "preview", args[2], args[3]});
    context.err << "usage: vizorctl light preview headset --ms N\n";
    return 2;
}

}  // namespace vizor::cli
