// vizorctl mouse: the mouse's working state as JSON, and every edit of its settings page, done
// by the same device object the page drives (stored in the active profile, saved, and written
// to the mouse, or for the pointer and scroll settings only stored).
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/command_light.h"
#include "cli/arguments.h"
#include "cli/interface_probe.h"
#include "cli/json_output.h"
#include "cli/mouse_keys_command.h"
#include "cli/mouse_session.h"
#include "devices/device_factory.h"
#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_dpi_rules.h"
#include "devices/mouse_edits.h"
#include "devices/mouse_device.h"
#include "devices/stored_mouse_profile.h"
#include "transport/result_codes.h"

namespace vizor::cli {

namespace {

using namespace std::chrono_literals;

// How long "show" keeps the event loop running for a power report before it prints without one.
constexpr auto kBatteryTimeout = 500ms;
// LED count for the light preview, read from the panel table row of the mouse device type, so the
// preview needs no open mouse.
constexpr int kMouseLedCount = kPanelTable[kMouseDeviceType].ledCount;

const char* kUsage =
    "usage: vizorctl mouse show\n"
    "       vizorctl mouse dpi STAGE VALUE          (typed DPI: clamped to 100-26000, not rounded)\n"
    "       vizorctl mouse dpi-slider STAGE VALUE   (slider DPI: rounded up to a multiple of 50)\n"
    "       vizorctl mouse stage-enable STAGE on|off\n"
    "       vizorctl mouse stage-select STAGE       (only an enabled stage)\n"
    "       vizorctl mouse stage-colour STAGE RRGGBB\n"
    "       vizorctl mouse SETTING VALUE            (SETTING below)\n"
    "STAGE is 1 to 6, as the page numbers the stages.\n";

// Accepts exactly six hex digits in either case, with an optional leading '#'; "#FF8000" gives
// 0xff8000. Anything else, such as three-digit forms, gives nullopt, and the check before stoul
// means stoul only sees hex digits.
std::optional<uint32_t> colour(std::string text) {
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// Writes a stage colour back in the lower-case #rrggbb form that "stage-colour" also accepts.
std::string colourText(uint8_t r, uint8_t g, uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// Any link value other than wired or receiver is shown as "none".
const char* linkName(MouseLink link) {
    switch (link) {
    case MouseLink::wired:
        return "cable";
    case MouseLink::receiver:
        return "receiver";
    default:
        return "none";
    }
}

// Builds the JSON printed by "show" and after each successful edit. It reads the device object's
// working state, not the mouse itself.
Json::Value stateJson(const CPellwickMouseDevice& mouse) {
    const MouseWorkingState& s = mouse.state();
    const MouseSettings& set = s.settings;
    auto setting = [&](MouseSetting m) { return static_cast<int>(set.get(m)); };
    auto flag = [&](MouseSetting m) { return set.get(m) != 0; };
    Json::Value root(Json::objectValue);
    root["link"] = linkName(s.link);
    root["profileSlot"] = s.deviceProfileSlot;
    // Stage numbers are shifted by kFirstShownStage, so the printed numbers match the STAGE
    // argument of the stage commands.
    root["activeStage"] = s.activeStage + kFirstShownStage;
    Json::Value stages(Json::arrayValue);
    // The loop is bounded by both the state's stage list and kMouseStageCount, so a longer list is
    // cut and a shorter one gives fewer entries.
    for (size_t i = 0; i < s.stages.size() && i < static_cast<size_t>(kMouseStageCount); ++i) {
        const MouseDpiStage& st = s.stages[i];
        Json::Value stage(Json::objectValue);
        stage["stage"] = static_cast<int>(i) + kFirstShownStage;
        stage["enabled"] = st.enabled != 0;
        stage["dpi"] = st.dpiX;
        // "dpi" is the stored value; "shownDpi" is what displayedDpi makes of it for the page.
        stage["shownDpi"] = displayedDpi(st.dpiX);
        stage["colour"] = colourText(st.red, st.green, st.blue);
        stages.append(stage);
    }
    root["stages"] = stages;
    root["pollingRate"] = setting(MouseSetting::pollingRate);
    Json::Value sensor(Json::objectValue);
    sensor["liftOffHeight"] = setting(MouseSetting::liftOffHeight);
    sensor["liftOffOption"] = setting(MouseSetting::sensorLift);
    sensor["motionSync"] = flag(MouseSetting::motionSync);
    sensor["linearCorrection"] = flag(MouseSetting::linearCalibration);
    sensor["rippleControl"] = flag(MouseSetting::rippleControl);
    sensor["debounce"] = setting(MouseSetting::antiShake);
    root["sensor"] = sensor;
    root["sleep"] = setting(MouseSetting::dormancy);
    // The sleep time is kept as two byte settings. Since << binds tighter than |, low 0x2c and
    // high 0x01 give 0x012c, which is 300.
    root["sleepTime"] = setting(MouseSetting::sleepTimeLow) | setting(MouseSetting::sleepTimeHigh) << 8;
    root["keyDelay"] = setting(MouseSetting::keyDelay);
    Json::Value pointer(Json::objectValue);
    pointer["speed"] = setting(MouseSetting::pointerSpeed);
    pointer["precision"] = flag(MouseSetting::pointerPrecision);
    pointer["scrollLines"] = setting(MouseSetting::wheelLines);
    pointer["scrollPage"] = flag(MouseSetting::scrollPage);
    pointer["doubleClick"] = setting(MouseSetting::doubleClickTime);
    root["pointer"] = pointer;
    Json::Value battery(Json::objectValue);
    // Without a valid power report the battery object stays empty instead of showing zeros.
    if (s.power.valid) {
        battery["level"] = s.power.batteryPercent;
        battery["chargeState"] = s.power.chargeState;
        // "charging" is true only for chargeState 1; the raw chargeState is given beside it.
        battery["charging"] = s.power.chargeState == 1;
    }
    root["battery"] = battery;
    root["buttons"] = buttonsJson(mouse);
    root["light"] = lightJson(mouse.getLightInfo(), mouse.lightCatalogue());
    return root;
}

// A check box or on/off option (an option group's index is a number instead).
bool isSwitch(const MouseSettingEdit& e) { return e.maxValue == 1 && !e.indexedControl; }

// A switch shows as "on|off" and any other setting as its bounds, e.g. minValue 0 and maxValue 3
// give "0-3".
std::string rangeText(const MouseSettingEdit& e) {
    return isSwitch(e) ? "on|off" : std::to_string(e.minValue) + "-" + std::to_string(e.maxValue);
}

// A parsed command kept until a mouse is found. apply runs it on the device object, and a false
// result means the object refused it.
struct Edit {
    std::function<bool(CPellwickMouseDevice&)> apply;
    // When false, lastWriteResult is not checked after apply.
    bool sends = true;
    std::string refusal;  // why the mouse object may refuse it
    std::string note;     // told on stderr when the edit went through (e.g. a clamped value)
};

// The note for a DPI the device brings into 100 ... 26000.
std::string clampNote(long long typed, int stored) {
    // Inside the limits no note is given. Outside them, the note names both the typed value and
    // the value that will be stored.
    if (typed >= kMinDpi && typed <= kMaxDpi)
        return {};
    return "DPI " + std::to_string(typed) + " clamped to " + std::to_string(stored);
}

// One edit of stage i (0-based); the stage number is already checked.
std::optional<Edit> parseStageEdit(const MouseStageEditRow& row, int i, const std::vector<std::string>& args,
                                   std::string& error) {
    // The caller has checked that args has three entries for every edit except select, and select
    // never reads args[2].
    switch (row.edit) {
    case MouseStageEdit::slider:
    case MouseStageEdit::edit: {
        // Both DPI forms parse the same text. They differ in which device call receives the value
        // and how it is brought into range.
        const auto value = parseDpiText(args[2]);
        if (!value) {
            error = "DPI must be a decimal number";
            return std::nullopt;
        }
        // A typed DPI is passed on unchanged; the note uses dpiFromTyped to show what will be
        // stored.
        if (row.edit == MouseStageEdit::edit)
            return Edit{[i, v = *value](CPellwickMouseDevice& m) { return m.confirmDpiEdit(i, v); }, true, "",
                        clampNote(*value, dpiFromTyped(*value))};
        // The value is capped at kMaxDpi before the cast, so a huge number cannot overflow int.
        // The note still compares against the original value.
        const int slider = static_cast<int>(std::min<long long>(*value, kMaxDpi));
        return Edit{[i, slider](CPellwickMouseDevice& m) { return m.releaseDpiSlider(i, slider); }, true, "",
                    clampNote(*value, dpiFromSlider(slider))};
    }
    case MouseStageEdit::enable: {
        const auto on = onOffArgument(args[2]);
        if (!on) {
            error = "expected on or off";
            return std::nullopt;
        }
        // Enable and select keep the default sends flag, so a failed write to the mouse is
        // reported.
        return Edit{[i, on = *on](CPellwickMouseDevice& m) { return m.setStageEnabled(i, on); }};
    }
    case MouseStageEdit::select:
        return Edit{[i](CPellwickMouseDevice& m) { return m.selectStage(i); }};
    case MouseStageEdit::colour: {
        const auto rgb = colour(args[2]);
        if (!rgb) {
            error = "colour must be RRGGBB in hexadecimal";
            return std::nullopt;
        }
        // Splits 0xRRGGBB into bytes. For 0xff8000, c >> 16 gives 0xff, c >> 8 cut to a byte gives
        // 0x80, and c cut to a byte gives 0x00.
        return Edit{[i, c = *rgb](CPellwickMouseDevice& m) {
            return m.setStageColour(i, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                    static_cast<uint8_t>(c));
        }};
    }
    }
    return std::nullopt;
}

// Parses an edit command; an error text when the arguments are wrong.
std::optional<Edit> parseEdit(const std::vector<std::string>& args, std::string& error) {
    const std::string& name = args[0];
    // Everything after "light" goes to the light parser. The lambda returns true whatever
    // editLight does, so a light edit is never reported as refused.
    if (name == "light") {
        const auto light = parseLightEdit(std::vector<std::string>(args.begin() + 1, args.end()), error);
        if (!light)
            return std::nullopt;
        return Edit{[l = *light](CPellwickMouseDevice& m) {
            m.editLight(l.control, l.value);
            return true;
        }};
    }
    if (const MouseStageEditRow* row = findMouseStageEditByCommand(name)) {
        // select takes only STAGE, while the other stage edits take STAGE and VALUE; both counts
        // include the command name.
        const size_t wanted = row->edit == MouseStageEdit::select ? 2 : 3;
        if (args.size() != wanted) {
            error = "\"" + name + "\" takes " + (wanted == 2 ? "STAGE" : "STAGE VALUE");
            return std::nullopt;
        }
        // The stage is checked against the shown range and then made 0-based; with
        // kFirstShownStage 1, STAGE 3 becomes index 2.
        const auto stage = integerArgument(args[1], kFirstShownStage, kFirstShownStage + kMouseStageCount - 1);
        if (!stage) {
            error = "STAGE must be " + std::to_string(kFirstShownStage) + " to " +
                    std::to_string(kFirstShownStage + kMouseStageCount - 1);
            return std::nullopt;
        }
        const int i = static_cast<int>(*stage) - kFirstShownStage;
        std::optional<Edit> parsed = parseStageEdit(*row, i, args, error);
        if (parsed)
            parsed->refusal = std::string(row->refusal);
        return parsed;
    }
    if (const MouseSettingEdit* edit = findMouseSettingEditByCommand(name)) {
        if (args.size() != 2) {
            error = "\"" + name + "\" takes one VALUE";
            return std::nullopt;
        }
        // The value is first tried as a number within the setting's range. For a switch an on/off
        // word then replaces it, so "on", "off" and in-range numbers all work.
        std::optional<long long> value = integerArgument(args[1], edit->minValue, edit->maxValue);
        if (isSwitch(*edit))
            if (const auto on = onOffArgument(args[1]))
                value = *on ? 1 : 0;
        if (!value) {
            error = "\"" + name + "\" takes " + (isSwitch(*edit) ? std::string("on or off") : rangeText(*edit));
            return std::nullopt;
        }
        // sends follows the row's sendsToDevice, the same flag that marks "profile only" settings
        // in the usage.
        return Edit{[setting = edit->setting, v = static_cast<int>(*value)](CPellwickMouseDevice& m) {
                        return m.editSetting(setting, v);
                    },
                    edit->sendsToDevice, "", ""};
    }
    error = "unknown mouse command \"" + name + "\"";
    return std::nullopt;
}

// Prints to the given stream. Each setting is listed with its range and a mark when nothing is
// sent to the mouse.
void printUsage(std::ostream& out) {
    out << kUsage << mouseKeysUsage() << "       vizorctl mouse " << kLightUsage << "\n\nsettings:\n";
    for (const MouseSettingEdit& e : mouseSettingEdits())
        out << "  " << e.command << " " << rangeText(e)
            << (e.sendsToDevice ? "" : "   (profile only: nothing is sent to the mouse)") << "\n";
}

}  // namespace

// Exit status is 2 for bad arguments, 1 when no mouse is found or an edit fails at any step, and 0
// otherwise. All arguments are checked before a mouse session opens.
int runMouse(CliContext& context, const std::vector<std::string>& args) {
    if (args.empty()) {
        printUsage(context.err);
        return 2;
    }
    // Key, macro, recoil and profile commands are handed over whole, command name included.
    if (isMouseKeysCommand(args[0]))
        return runMouseKeys(context, args);
    // "light preview" is handled before edit parsing because it needs no device; previewDuration
    // gets the arguments after "light".
    if (args[0] == "light" && args.size() > 1 && args[1] == "preview") {
        std::string error;
        const auto ms = previewDuration(std::vector<std::string>(args.begin() + 1, args.end()), error);
        if (!ms) {
            context.err << "vizorctl mouse: " << error << "\n";
            return 2;
        }
        // The active profile's effect, as the mouse page would preview it: no mouse needed.
        StoredMouseProfile profile;
        const LightInfo info = profile.light().toLightInfo();
        printJson(context.out, lightPreviewJson(EngineKind::mouse, kMouseLedCount, info, {}, profile.userEffect(), *ms));
        return 0;
    }
    std::optional<Edit> edit;
    if (args[0] != "show") {
        std::string error;
        edit = parseEdit(args, error);
        if (!edit) {
            context.err << "vizorctl mouse: " << error << "\n";
            printUsage(context.err);
            return 2;
        }
    } else if (args.size() != 1) {
        context.err << "vizorctl mouse: \"show\" takes no arguments\n";
        return 2;
    }

    // The session provides the device and its event loop; mouse is used only while session is
    // alive.
    MouseSession session(context);
    CPellwickMouseDevice* mouse = session.find();
    if (!mouse)
        return 1;
    EventLoop& loop = session.loop();
    int status = 0;
    if (!edit) {
        // Runs the loop until a power report arrives or kBatteryTimeout passes; the state is
        // printed either way.
        loop.runUntil([&] { return mouse->state().power.valid; }, kBatteryTimeout);
        printJson(context.out, stateJson(*mouse));
    } else if (!edit->apply(*mouse)) {
        context.err << "vizorctl mouse: " << args[0] << " refused"
                    << (edit->refusal.empty() ? std::string() : " (" + edit->refusal + ")") << "\n";
        status = 1;
    } else if (!mouse->profileSaveError().empty()) {
        context.err << "vizorctl mouse: profile not saved: " << mouse->profileSaveError() << "\n";
        status = 1;
    } else if (edit->sends && mouse->lastWriteResult() != kOk) {
        context.err << "vizorctl mouse: stored in the profile, but the mouse did not take it: "
                    << resultText(mouse->lastWriteResult()) << "\n";
        status = 1;
    } else {
        // The note goes to stderr so that stdout holds only JSON.
        if (!edit->note.empty())
            context.err << "vizorctl mouse: " << edit->note << "\n";
        printJson(context.out, stateJson(*mouse));
    }
    return status;
}

}  // namespace vizor::cli
