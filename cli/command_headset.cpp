// vizorctl headset: the headset's audio settings as JSON, and every edit of its equaliser,
// microphone and voice-effect controls, done by the same audio object the page drives (written
// to the chip, then stored in the active profile).
#include <functional>
#include <optional>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/headset_chip.h"
#include "cli/json_output.h"
#include "cli/language_text.h"
#include "devices/stored_headset_profile.h"
#include "headset/headset_audio.h"

namespace vizor::cli {
namespace {

const char* kUsage =
    "usage: vizorctl headset show\n"
    "       vizorctl headset eq 1-13                 (preset 1-12, 13: the selected custom curve)\n"
    "       vizorctl headset eq-band BAND VALUE      (BAND 0-9, VALUE -20..20)\n"
    "       vizorctl headset curve-save [NAME]       (no name: overwrite the selected curve)\n"
    "       vizorctl headset curve-select INDEX | curve-delete INDEX\n"
    "       vizorctl headset mic on|off | mic-level 0-100\n"
    "       vizorctl headset monitor on|off | monitor-level 0-100\n"
    "       vizorctl headset voice on|off | voice-effect 1-4\n";

std::optional<int> number(const std::string& text, int min, int max) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    std::size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int value = std::stoi(text);
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<bool> onOff(const std::string& text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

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

std::optional<Edit> parseEdit(const std::vector<std::string>& args) {
    const std::string& verb = args[0];
    auto one = [&]() -> const std::string* { return args.size() == 2 ? &args[1] : nullptr; };
    auto ranged = [&](int min, int max) -> std::optional<int> {
        return one() ? number(*one(), min, max) : std::nullopt;
    };
    if (verb == "eq")
        if (auto n = ranged(1, kCustomEqPreset))
            return Edit([preset = *n](HeadsetAudio& a, std::ostream&) { return a.applyEqType(preset), true; });
    if (verb == "eq-band" && args.size() == 3) {
        auto band = number(args[1], 0, kEqBandCount - 1);
        auto value = number(args[2], kMinBandValue, kMaxBandValue);
        if (band && value)
            return Edit([b = *band, v = *value](HeadsetAudio& a, std::ostream&) { return a.setBand(b, v), true; });
    }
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
            if (auto on = one() ? onOff(*one()) : std::nullopt)
                return Edit([item, wanted = *on](HeadsetAudio& a, std::ostream& err) {
                    if ((a.settings().*item.state != 0) == wanted) return true;
                    if ((a.*item.toggle)()) return true;
                    err << "vizorctl headset: the headset did not take " << item.on << " "
                        << (wanted ? "on" : "off") << "\n";
                    return false;
                });
        if (verb == item.level)
            if (auto level = ranged(0, 100))
                return Edit([item, value = *level](HeadsetAudio& a, std::ostream& err) {
                    if ((a.*item.setLevel)(value)) return true;
                    err << "vizorctl headset: the headset did not take " << item.level << " " << value << "\n";
                    return false;
                });
    }
    if (verb == "voice")
        if (auto on = one() ? onOff(*one()) : std::nullopt)
            return Edit([wanted = *on](HeadsetAudio& a, std::ostream&) {
                if ((a.settings().magicEnable != 0) != wanted) a.toggleMagic();
                return true;
            });
    if (verb == "voice-effect")
        if (auto n = ranged(1, 4))
            return Edit([effect = *n](HeadsetAudio& a, std::ostream&) { return a.selectMagic(effect), true; });
    return std::nullopt;
}

}  // namespace

int runHeadset(CliContext& context, const std::vector<std::string>& args) {
    if (args.empty()) {
        context.err << kUsage;
        return 2;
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
    auto library = loadChipLibraryFor(context, &error);
    if (!library) context.err << "vizorctl headset: audio settings unavailable: " << error << "\n";
    StoredHeadsetProfile profile;
    for (const auto& notice : profile.takeNotices()) context.err << "vizorctl: " << notice << "\n";
    HeadsetAudio audio(library.get(), profile);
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
    printJson(context.out, stateJson(audio, library ? library->path() : std::string()));
    return status;
}

}  // namespace vizor::cli
