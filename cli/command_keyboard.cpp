// vizorctl keyboard: the keyboard's keys, settings, light and audio records as JSON, its
// settings edits, every lighting edit of its page, its custom colour groups, the audio light
// record, the external colour of effect 30, its macros and its profile commands.
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "cli/command_light.h"
#include "cli/find_device.h"
#include "cli/interface_probe.h"
#include "cli/key_function_args.h"
#include "cli/language_text.h"
#include "cli/macro_commands.h"
#include "cli/profile_commands.h"
#include "devices/device_factory.h"
#include "devices/keyboard_device.h"
#include "devices/stored_keyboard_profile.h"
#include "input/macro_messages.h"
#include "lighting/audio_light_edit.h"
#include "profiles/data_paths.h"
#include "transport/result_codes.h"

namespace vizor::cli {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kProfilePrefix = "vizorctl keyboard profile";
// How long runKeyboard lets the event loop run after an edit while the light stream is active. The
// loop's condition is always false, so the wait lasts the full 60 ms before one frame is pushed.
constexpr auto kFrameSettle = 60ms;

// Goes to the error stream with exit status 2 in two cases: when runKeyboard gets no arguments,
// and after any parse error. The profile lines come from profileUsage, so they share the prefix
// that runProfileCommand uses.
void printUsage(std::ostream& out) {
    out << "usage: vizorctl keyboard show\n"
        << "       vizorctl keyboard polling-rate 0-3 | six-key on|off | w-key on|off | win-lock on|off\n"
        << "       vizorctl keyboard repeat-rate 0-10 | repeat-delay 0-3          (kept in the profile only)\n"
        << "       vizorctl keyboard " << kLightUsage << "\n"
        << "       vizorctl keyboard group G | group-key KEY | group-fill bright|off   (custom effect 20)\n"
        << "       vizorctl keyboard audio-mode 0-6 | audio-colour fg|bg RRGGBB | audio-rainbow on|off\n"
        << "       vizorctl keyboard external-colour RRGGBB   (the colour of effect 30, for this run)\n"
        << "       vizorctl keyboard key KEY FUNCTION [ARGS]   (KEY a UI key 0-169; the functions of vizorctl mouse key\n"
        << "                                                    but dpi and recoil; applied, saved and sent)\n"
        << "       vizorctl keyboard key-download   (the macros the keys use, then the key table)\n"
        << "       vizorctl keyboard macro " << macroCommandUsage() << "\n"
        << profileUsage(kProfilePrefix);
}

// Indents two spaces for reading. The light preview's printJson writes one unindented line
// instead.
void printJson(std::ostream& out, const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    out << Json::writeString(builder, value) << "\n";
}

// Eight bytes hold '#', two hex digits for each of the three bytes, and the terminator. For
// example, (255, 128, 0) gives "#ff8000".
std::string hexColour(uint8_t r, uint8_t g, uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// Accepts only up to six plain digits, so std::stoi cannot throw or overflow. A sign is never
// accepted, so "-1" fails even when min is negative. For example, "007" gives 7 and "1234567"
// gives nullopt.
std::optional<int> integer(const std::string& text, int min, int max) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

// Exact, case-sensitive matches only: "On" or "yes" give nullopt.
std::optional<int> onOff(const std::string& text) {
    if (text == "on" || text == "1")
        return 1;
    if (text == "off" || text == "0")
        return 0;
    return std::nullopt;
}

// The leading '#' is optional. For example, "#FF8000" gives v = 0xFF8000, and the casts keep the
// low byte of each shift: red 0xFF, green 0x80, blue 0x00.
std::optional<Rgb> rgbText(std::string text) {
    if (!text.empty() && text[0] == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const unsigned long v = std::stoul(text, nullptr, 16);
    return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Any non-zero flag byte is reported as true.
Json::Value audioJson(const AudioLightInfo& a) {
    Json::Value out(Json::objectValue);
    out["mode"] = a.audioMode;
    out["background"] = hexColour(a.bkColorR, a.bkColorG, a.bkColorB);
    out["foreground"] = hexColour(a.fgColorR, a.fgColorG, a.fgColorB);
    out["rainbow"] = a.sevenColorFlags != 0;
    out["editsForeground"] = a.colorTypeFlags != 0;
    return out;
}

// Walks the shared setting-edit table and reads each field through its member pointer, so the JSON
// keys are the command words. on|off settings become booleans and the rest become numbers. The
// repeat delay is also given in milliseconds through repeatDelayMs.
Json::Value settingsJson(const KeyboardSystemStages& s) {
    Json::Value out(Json::objectValue);
    for (const KeyboardSettingEdit& e : keyboardSettingEdits()) {
        const int v = s.*(e.field);
        out[std::string(e.command)] = e.onOff ? Json::Value(v != 0) : Json::Value(v);
    }
    out["repeatDelayMs"] = repeatDelayMs(s.repeatDelay);
    return out;
}

// Builds the "show" report. It has one entry per UI key, adds the two light fields that the shared
// lightJson leaves out, and includes the audio record, the external colour of effect 30, the raw
// configuration record as a byte array, the slot and the profile name. An empty profile name
// becomes null.
Json::Value stateJson(const CPellwickKeyboardDevice& kb) {
    Json::Value root(Json::objectValue);
    root["K"] = kb.keyCountRead();
    Json::Value keys(Json::arrayValue);
    const auto& list = kb.keys();
    // Runs over every UI key, not over keys().size(). Keys past the end of the list still appear,
    // with slot and light but no "assignment".
    for (int i = 0; i < keys::kKeyboardUiKeyCount; ++i) {
        Json::Value key(Json::objectValue);
        key["key"] = i;
        const int slot = kb.keySlotMap()[static_cast<size_t>(i)];
        const int light = kb.keyLightMap()[static_cast<size_t>(i)];
        // A map entry of kNoPosition means that the key has no slot or light, and it is reported
        // as null rather than as the sentinel number.
        key["slot"] = slot == keys::kNoPosition ? Json::Value(Json::nullValue) : Json::Value(slot);
        key["light"] = light == keys::kNoPosition ? Json::Value(Json::nullValue) : Json::Value(light);
        if (static_cast<size_t>(i) < list.size()) {
            // Twelve bytes fit "0x", up to eight hex digits of a 32-bit value, and the terminator.
            // "%06x" pads short values, so 0x1f becomes "0x00001f".
            char text[12];
            std::snprintf(text, sizeof text, "0x%06x", static_cast<unsigned>(toProfileValue(list[static_cast<size_t>(i)].current)));
            key["assignment"] = text;
        }
        keys.append(key);
    }
    root["keys"] = keys;
    root["settings"] = settingsJson(kb.settings());
    const LightInfo info = kb.getLightInfo();
    Json::Value light = lightJson(info, kb.lightCatalogue());
    // These fields belong only to the keyboard, so they are added after the shared light object is
    // built.
    light["zzccMode"] = info.zzccLedMode;
    light["customGroup"] = info.customGroup;
    root["light"] = light;
    root["audio"] = audioJson(kb.audioLightInfo());
    const Rgb ext = kb.externalColour();
    root["externalColour"] = hexColour(ext.red, ext.green, ext.blue);
    Json::Value record(Json::arrayValue);
    for (uint8_t b : kb.configRecord())
        record.append(b);
    root["record"] = record;
    root["slot"] = kb.deviceSlot();
    root["profile"] = kb.getProfileName().empty() ? Json::Value(Json::nullValue) : Json::Value(kb.getProfileName());
    return root;
}

// Edits that touch only the profile: the repeat settings and the audio light record.
struct ProfileEdit {
    // runKeyboard calls apply on a freshly loaded StoredKeyboardProfile and saves it afterwards.
    // The closure holds copies of the parsed values, so it does not depend on the argument vector.
    std::function<void(KeyboardProfile&)> apply;
};

// Three outcomes. An edit comes back when the command is profile-only and valid. nullopt with
// `error` set means the command was recognised but its arguments were wrong. nullopt with `error`
// empty means the command is not profile-only, and runKeyboard then tries parseDeviceEdit.
std::optional<ProfileEdit> parseProfileEdit(const std::string& what, const std::vector<std::string>& rest,
                                            std::string& error) {
    if (what == "audio-mode") {
        // The upper bound comes from kAudioModeCount, while the message text is fixed.
        const auto v = rest.size() == 1 ? integer(rest[0], 0, kAudioModeCount - 1) : std::nullopt;
        if (!v) {
            error = "\"audio-mode\" takes 0 to 6";
            return std::nullopt;
        }
        return ProfileEdit{[v](KeyboardProfile& p) {
            p.storeAudioLightInfo(applyAudioLightEdit(p.audioLightInfo(), AudioLightControl::mode, *v));
        }};
    }
    if (what == "audio-colour") {
        const auto c = rest.size() == 2 ? rgbText(rest[1]) : std::nullopt;
        // When rest does not hold two words, c is nullopt and the || stops there, so rest[0] is
        // never read on an empty list.
        if (!c || (rest[0] != "fg" && rest[0] != "bg")) {
            error = "\"audio-colour\" takes fg|bg RRGGBB";
            return std::nullopt;
        }
        const bool fg = rest[0] == "fg";
        return ProfileEdit{[c, fg](KeyboardProfile& p) {
            // As the page: the colour kind is chosen, then the colour goes into it.
            AudioLightInfo a = applyAudioLightEdit(p.audioLightInfo(), AudioLightControl::editsFront, fg ? 1 : 0);
            // Alpha is forced to 0xFF. For example, colour 12 34 56 packs to 0xFF123456.
            const long long argb = 0xFF000000ll | c->red << 16 | c->green << 8 | c->blue;
            // Runs after the colour kind has been set by the previous call, so the same RRGGBB
            // lands in the foreground or the background depending on fg.
            p.storeAudioLightInfo(applyAudioLightEdit(a, AudioLightControl::colour, argb));
        }};
    }
    if (what == "audio-rainbow") {
        const auto v = rest.size() == 1 ? onOff(rest[0]) : std::nullopt;
        if (!v) {
            error = "\"audio-rainbow\" takes on|off";
            return std::nullopt;
        }
        return ProfileEdit{[v](KeyboardProfile& p) {
            p.storeAudioLightInfo(applyAudioLightEdit(p.audioLightInfo(), AudioLightControl::rainbow, *v ? 1 : 0));
        }};
    }
    // A setting whose table entry has sendsToDevice false is edited only here, in the profile.
    // Settings that go to the keyboard are left for parseDeviceEdit.
    const KeyboardSettingEdit* edit = findKeyboardSettingEditByCommand(what);
    if (edit && !edit->sendsToDevice) {
        const auto v = rest.size() == 1 ? integer(rest[0], edit->minValue, edit->maxValue) : std::nullopt;
        if (!v) {
            error = "\"" + what + "\" takes " + std::to_string(edit->minValue) + " to " + std::to_string(edit->maxValue);
            return std::nullopt;
        }
        return ProfileEdit{[edit, v](KeyboardProfile& p) {
            KeyboardSystemStages s = p.settings();
            // The value already lies within the entry's minValue..maxValue, checked by integer,
            // before it is narrowed to uint16_t.
            s.*(edit->field) = static_cast<uint16_t>(*v);
            p.storeSettings(s);
        }};
    }
    // Error left empty: the command is not a profile-only one.
    return std::nullopt;
}

// Printed after a profile-only edit is saved. It holds just the two records such edits can change.
Json::Value profileStateJson(KeyboardProfile& p) {
    Json::Value root(Json::objectValue);
    root["settings"] = settingsJson(p.settings());
    root["audio"] = audioJson(p.audioLightInfo());
    return root;
}

// An edit that needs the keyboard: returns the exit status.
using DeviceEdit = std::function<int(CliContext&, CPellwickKeyboardDevice&)>;

// Turns the keyboard's last write result into an exit status. `what` says what did happen locally,
// so the message reads, for example, "stored in the profile, but the keyboard did not take it".
int written(CliContext& context, const CPellwickKeyboardDevice& kb, const char* what) {
    if (kb.lastWriteResult() == kOk)
        return 0;
    context.err << "vizorctl keyboard: " << what << ", but the keyboard did not take it: "
                << resultText(kb.lastWriteResult()) << "\n";
    return 1;
}

// Same three-way contract as parseProfileEdit. Every check happens here, before any device search.
// The returned closure does the work later, inside withKeyboard, once a keyboard has answered.
std::optional<DeviceEdit> parseDeviceEdit(const std::string& what, const std::vector<std::string>& rest,
                                          std::string& error) {
    if (const KeyboardSettingEdit* edit = findKeyboardSettingEditByCommand(what); edit && edit->sendsToDevice) {
        // on|off settings take the words of onOff, and the others take a number in the table's
        // range. Any other word count fails.
        const auto v = rest.size() == 1 ? (edit->onOff ? onOff(rest[0]) : integer(rest[0], edit->minValue, edit->maxValue))
                                        : std::nullopt;
        if (!v) {
            error = "\"" + what + "\" takes " +
                    (edit->onOff ? std::string("on|off")
                                 : std::to_string(edit->minValue) + " to " + std::to_string(edit->maxValue));
            return std::nullopt;
        }
        const KeyboardSetting setting = edit->setting;
        return DeviceEdit{[setting, v](CliContext& c, CPellwickKeyboardDevice& kb) {
            kb.editSetting(setting, *v);
            return written(c, kb, "stored in the profile");
        }};
    }
    // Caught before parseLightEdit, so "light preview" gets a pointer to the device-free preview
    // command instead of "unknown light parameter".
    if (what == "light" && !rest.empty() && rest[0] == "preview") {
        error = "the keyboard's preview is \"vizorctl light preview keyboard --ms N\"";
        return std::nullopt;
    }
    if (what == "light") {
        const auto edit = parseLightEdit(rest, error);
        if (!edit)
            return std::nullopt;
        return DeviceEdit{[e = *edit](CliContext& c, CPellwickKeyboardDevice& kb) {
            kb.editLight(e.control, e.value);
            return written(c, kb, "stored in the profile");
        }};
    }
    if (what == "group") {
        const auto g = rest.size() == 1 ? integer(rest[0], 0, 255) : std::nullopt;
        if (!g) {
            error = "\"group\" takes a group number 0-255";
            return std::nullopt;
        }
        return DeviceEdit{[g](CliContext& c, CPellwickKeyboardDevice& kb) {
            kb.selectCustomGroup(*g);
            return written(c, kb, "group chosen in the profile");
        }};
    }
    if (what == "group-key") {
        // The light buttons are numbered like the UI keys, 0 to kKeyboardUiKeyCount - 1.
        const auto key = rest.size() == 1 ? integer(rest[0], 0, keys::kKeyboardUiKeyCount - 1) : std::nullopt;
        if (!key) {
            error = "\"group-key\" takes a light button 0-169";
            return std::nullopt;
        }
        return DeviceEdit{[key](CliContext& c, CPellwickKeyboardDevice& kb) {
            // A false return is reported as the custom-effect message and exit status 1, without
            // looking at the write result.
            if (!kb.clickLightButton(*key)) {
                c.err << "vizorctl keyboard: light buttons take colours only in the custom effect (20)\n";
                return 1;
            }
            return written(c, kb, "stored in the profile");
        }};
    }
    if (what == "group-fill") {
        if (rest.size() != 1 || (rest[0] != "bright" && rest[0] != "off")) {
            error = "\"group-fill\" takes bright|off";
            return std::nullopt;
        }
        const bool bright = rest[0] == "bright";
        return DeviceEdit{[bright](CliContext& c, CPellwickKeyboardDevice& kb) {
            // Checks the selected effect index against kCustomEffect before any key is touched, so
            // other effects are left unchanged.
            if (kb.getLightInfo().selectItem != kCustomEffect) {
                c.err << "vizorctl keyboard: the keys are filled only in the custom effect (20)\n";
                return 1;
            }
            kb.setAllCustomKeys(bright);
            return written(c, kb, "stored in the profile");
        }};
    }
    // Both commands share one closure. key-download is the key command with no key, so only
    // downloadKeys runs.
    if (what == "key" || what == "key-download") {
        std::optional<int> key;
        keyargs::ParsedKeyFunction parsed;
        if (what == "key") {
            key = rest.size() >= 2 ? keyargs::number(rest[0], 0, keys::kKeyboardUiKeyCount - 1) : std::nullopt;
            if (!key) {
                error = "\"key\" takes KEY (0-169) FUNCTION [ARGS]";
                return std::nullopt;
            }
            parsed = keyargs::parseKeyFunction({rest.begin() + 1, rest.end()}, true);
            if (!parsed.error.empty()) {
                error = parsed.error;
                return std::nullopt;
            }
        } else if (!rest.empty()) {
            error = "\"key-download\" takes no arguments";
            return std::nullopt;
        }
        // If the function parsed to a record, it is assigned; if not, the key is reset. Either
        // call returning false means the profile lacks that key, and nothing is downloaded. After
        // that, downloadKeys sends the whole set and reportKeyDownload chooses the status.
        return DeviceEdit{[key, record = parsed.record](CliContext& c, CPellwickKeyboardDevice& kb) {
            if (key && !(record ? kb.assignKey(*key, *record) : kb.resetKey(*key))) {
                c.err << "vizorctl keyboard: the profile has no key " << *key << "\n";
                return 1;
            }
            const KeyDownload result = kb.downloadKeys();
            return reportKeyDownload(c, "vizorctl keyboard", "keyboard", result, kb.lastWriteResult());
        }};
    }
    if (what == "external-colour") {
        const auto colour = rest.size() == 1 ? rgbText(rest[0]) : std::nullopt;
        if (!colour) {
            error = "\"external-colour\" takes RRGGBB";
            return std::nullopt;
        }
        // The closure always returns 0, since the write result is not checked here.
        return DeviceEdit{[colour](CliContext&, CPellwickKeyboardDevice& kb) {
            kb.setExternalColour(*colour);
            return 0;
        }};
    }
    // Error left empty: runKeyboard turns this into "unknown keyboard command".
    return std::nullopt;
}

// Finds the keyboard and runs `run` on it; 1 when none answered.
int withKeyboard(CliContext& context, const std::function<int(CPellwickKeyboardDevice&, EventLoop&)>& run) {
    // `run` is called while the session is still in scope, so the keyboard and loop it receives
    // are used only inside `run`.
    DeviceSession session(context);
    auto* kb = session.find<CPellwickKeyboardDevice>(kKeyboardDeviceType);
    if (!kb) {
        context.err << "vizorctl keyboard: no keyboard answered\n";
        return 1;
    }
    return run(*kb, session.loop());
}

// Macro commands mostly work on the stored macro files. The keyboard is opened only inside
// deleteWithKeys. There, a macro that keys still use is kept unless --yes is given, and a deletion
// that changed keys reports the resend of the key table.
int runMacro(CliContext& context, const std::vector<std::string>& args) {
    MacroCommandTarget target{"vizorctl keyboard macro", userProfileFolder("keyboard"), {}};
    // Captures context by reference. It is called only while runMacroCommand below is running.
    target.deleteWithKeys = [&context](int index, bool yes) {
        return withKeyboard(context, [&](CPellwickKeyboardDevice& kb, EventLoop&) {
            if (kb.macroInUse(index) && !yes) {
                context.err << "vizorctl keyboard macro: " << messageLine(kMacroInUseMessage) << " (add --yes)\n";
                return 1;
            }
            const MacroRemoval removal = kb.deleteMacro(index);
            if (!removal.ok) {
                context.err << "vizorctl keyboard macro: the macro could not be deleted\n";
                return 1;
            }
            return removal.keysChanged ? reportKeyDownload(context, "vizorctl keyboard", "keyboard", removal.resend,
                                                           kb.lastWriteResult())
                                       : 0;
        });
    };
    // Gets the whole argument list, including the word "macro", not `rest`.
    return runMacroCommand(context, args, target);
}

}  // namespace

// Exit status 2 means a usage error, 1 means a missing keyboard or a failed save or write, and 0
// means success. The flow is: macros first; then profile commands that need no device, which run
// on the stored files; then profile-only edits, saved without opening the keyboard; last, device
// edits, which are parsed fully before the keyboard is searched for.
int runKeyboard(CliContext& context, const std::vector<std::string>& args) {
    if (args.empty()) {
        printUsage(context.err);
        return 2;
    }
    const std::string& what = args[0];
    if (what == "macro")
        return runMacro(context, args);
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    std::string error;
    std::optional<DeviceEdit> deviceEdit;
    if (what == "show") {
        if (!rest.empty())
            error = "\"show\" takes no arguments";
    } else if (what == "profile" && !profileCommandNeedsDevice(rest)) {
        StoredKeyboardProfile files;
        return runProfileCommand(context, *files.store(), rest, {}, kProfilePrefix);
    } else if (what != "profile") {
        // For example, "repeat-rate 5" or "audio-mode 3" ends here, with the profile saved and
        // printed, and no device search.
        if (auto edit = parseProfileEdit(what, rest, error)) {
            StoredKeyboardProfile profile;
            edit->apply(profile);
            if (!profile.save()) {
                context.err << "vizorctl keyboard: profile not saved: " << profile.lastSaveError() << "\n";
                return 1;
            }
            printJson(context.out, profileStateJson(profile));
            return 0;
        }
        // A non-empty error means a profile-only command was recognised but mistyped. Skipping
        // parseDeviceEdit keeps that message from being overwritten.
        if (error.empty()) {
            deviceEdit = parseDeviceEdit(what, rest, error);
            if (!deviceEdit && error.empty())
                error = "unknown keyboard command \"" + what + "\"";
        }
    }
    // Every parse error stops here, before any device search, with the message followed by the
    // usage text.
    if (!error.empty()) {
        context.err << "vizorctl keyboard: " << error << "\n";
        printUsage(context.err);
        return 2;
    }

    return withKeyboard(context, [&](CPellwickKeyboardDevice& keyboard, EventLoop& loop) {
        CPellwickKeyboardDevice* kb = &keyboard;
        int status = 0;
        if (what == "show") {
            printJson(context.out, stateJson(*kb));
        } else if (what == "profile") {
            ProfileStore& store = *kb->profile().store();
            ProfileDeviceHooks hooks;
            // If the store refuses the index, this returns 1 without a message of its own.
            // Otherwise the keyboard is switched to the stored profile's name and its write result
            // decides the status.
            hooks.select = [&](int index) {
                if (!store.selectProfile(index).ok())
                    return 1;
                kb->pickProfile(store.profileName());
                return written(context, *kb, "profile selected");
            };
            // The defaults are written to the keyboard right after the reset, and that write's
            // result decides the status.
            hooks.reset = [&] {
                kb->resetToDefault();
                kb->writeConfiguration(0, 0);
                return written(context, *kb, "profile reset");
            };
            status = runProfileCommand(context, store, rest, hooks, kProfilePrefix);
        } else {
            // deviceEdit is always set here: every other path that is neither "show" nor "profile"
            // has already returned or set an error.
            status = (*deviceEdit)(context, *kb);
            if (kb->lightStreamActive()) {
                // Host frames (effect 29 or 30): the light thread draws the new state within a
                // step or two, then it goes to the keyboard once.
                loop.runUntil([] { return false; }, kFrameSettle);
                kb->pushLightFrame();
            }
            // On failure, the closure's own message is the only output, and no state is printed.
            if (status == 0)
                printJson(context.out, stateJson(*kb));
        }
        return status;
    });
}

}  // namespace vizor::cli
