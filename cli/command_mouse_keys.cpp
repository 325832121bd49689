// vizorctl mouse key|key-download|macro|recoil|profile.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>

#include "cli/interface_probe.h"
#include "cli/json_output.h"
#include "cli/language_text.h"
#include "cli/mouse_keys_command.h"
#include "cli/mouse_session.h"
#include "cli/profile_commands.h"
#include "devices/mouse_device.h"
#include "devices/stored_mouse_profile.h"
#include "input/assignment_label.h"
#include "input/key_function.h"
#include "input/key_table_image.h"
#include "input/key_tables.h"
#include "input/macro_deletion.h"
#include "input/macro_messages.h"
#include "profiles/shared_reset.h"
#include "profiles/data_paths.h"
#include "transport/result_codes.h"

namespace vizor::cli {
namespace {

using keys::KeyFunction;

constexpr int kButtons = 11;
constexpr const char* kMouseFolder = "mouse";

// Command-line names of the choice tables, in table order.
constexpr std::array<std::string_view, 5> kButtonNames{"left", "middle", "right", "forward", "back"};
constexpr std::array<std::string_view, 3> kDpiNames{"up", "down", "cycle"};
constexpr std::array<std::string_view, 3> kSystemNames{"power", "sleep", "wake"};
constexpr std::array<std::string_view, 18> kMediaNames{
    "player", "play",      "stop",   "previous", "next",      "volume-down", "volume-up", "mute",      "browser",
    "refresh", "browser-stop", "back", "forward", "favourites", "search",    "computer",  "calculator", "mail"};
constexpr std::array<std::string_view, 11> kShortcutNames{"open", "new",   "undo",       "save",     "copy",   "cut",
                                                          "paste", "find", "select-all", "zoom-out", "zoom-in"};
constexpr std::array<std::string_view, 4> kModifierNames{"ctrl", "shift", "alt", "win"};

const char* kKeysUsage =
    "       vizorctl mouse key BUTTON FUNCTION [ARGS]   (BUTTON 0-10; applied, saved and sent)\n"
    "           default | button left|middle|right|forward|back\n"
    "           hscroll left|right COUNT [DELAY SPEED] | vscroll up|down COUNT [DELAY SPEED]\n"
    "               (COUNT 0-127, down 0-128; DELAY, SPEED 0-15; other values are refused)\n"
    "           dpi up|down|cycle | rapid-fire INTERVAL CLICKS   (0-255; an interval below 10 is sent as 10)\n"
    "           keyboard [ctrl+|shift+|alt+|win+]KEY | media NAME | system power|sleep|wake\n"
    "           shortcut open|new|undo|save|copy|cut|paste|find|select-all|zoom-out|zoom-in\n"
    "           macro N [loop 0-3|repeat COUNT] | recoil GUN   (GUN 0-3)\n"
    "       vizorctl mouse key-download                 (the macros the keys use, then the key table)\n"
    "       vizorctl mouse macro list|show N|add|import FILE|export N FILE|rename N NAME|delete N [--yes]\n"
    "       vizorctl mouse recoil show GUN|set GUN SHOT X left|right Y up|down DELAY|reset GUN\n"
    "       vizorctl mouse recoil import GUN FILE|export GUN FILE|download\n";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<int> number(const std::string& text, int min, int max) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    return v >= min && v <= max ? std::optional<int>(v) : std::nullopt;
}

template <size_t N>
std::optional<int> nameIndex(const std::array<std::string_view, N>& names, const std::string& text) {
    const std::string l = lower(text);
    for (size_t i = 0; i < N; ++i)
        if (names[i] == l)
            return static_cast<int>(i);
    return std::nullopt;
}

template <size_t N>
std::string nameList(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names)
        out += (out.empty() ? "" : "|") + std::string(n);
    return out;
}

// A key of the keyboard table (rows 8 on, keyboard keys only) by its name: the English text or
// the text id's key name, ignoring case.
std::optional<uint8_t> keyUsage(const std::string& name) {
    const std::string l = lower(name);
    const auto table = keys::keyboardKeyTable();
    for (size_t i = keys::kModifierRows; i < table.size(); ++i) {
        const keys::KeyRow& r = table[i];
        if (r.type != 0x20 || r.param1 != 0)
            continue;
        std::string idName(r.textId);
        if (idName.rfind("keyboard_key_", 0) == 0)
            idName.erase(0, 13);
        if (lower(std::string(r.english)) == l || lower(idName) == l)
            return r.param2;
    }
    return std::nullopt;
}

struct Parsed {
    std::optional<KeyRecord> record;  // nothing: the button's default
    std::string error;
};

Parsed parseFunction(const std::vector<std::string>& a) {
    // a[0] is the function, the rest its arguments.
    const std::string& f = a[0];
    auto need = [&](size_t min, size_t max, const char* shape) -> std::optional<Parsed> {
        if (a.size() - 1 < min || a.size() - 1 > max)
            return Parsed{std::nullopt, "\"" + f + "\" takes " + shape};
        return std::nullopt;
    };
    auto refused = [&](const std::string& why) { return Parsed{std::nullopt, why}; };
    auto ok = [](std::optional<KeyRecord> r, const char* why) {
        return r ? Parsed{r, {}} : Parsed{std::nullopt, why};
    };
    if (f == "default") {
        if (auto e = need(0, 0, "no arguments"))
            return *e;
        return Parsed{std::nullopt, {}};
    }
    if (f == "button") {
        if (auto e = need(1, 1, "left|middle|right|forward|back"))
            return *e;
        const auto i = nameIndex(kButtonNames, a[1]);
        return i ? ok(keys::encodeChoice(KeyFunction::mouseButton, *i), "") : refused("unknown button " + a[1]);
    }
    if (f == "hscroll" || f == "vscroll") {
        const bool horizontal = f == "hscroll";
        if (auto e = need(2, 4, horizontal ? "left|right COUNT [DELAY SPEED]" : "up|down COUNT [DELAY SPEED]"))
            return *e;
        if (a.size() == 4)
            return refused("give both DELAY and SPEED, or neither");
        const std::string dir = lower(a[1]);
        const bool second = dir == (horizontal ? "right" : "down");
        if (!second && dir != (horizontal ? "left" : "up"))
            return refused("unknown direction " + a[1]);
        const auto count = number(a[2], 0, 255);
        const auto delay = a.size() > 3 ? number(a[3], 0, 255) : std::optional<int>(0);
        const auto speed = a.size() > 4 ? number(a[4], 0, 255) : std::optional<int>(0);
        if (!count || !delay || !speed)
            return refused("COUNT, DELAY and SPEED must be numbers");
        const auto r = horizontal ? keys::encodeHorizontalScroll(second, *count, *delay, *speed)
                                  : keys::encodeVerticalScroll(second, *count, *delay, *speed);
        return ok(r, "out of range (COUNT 0-127, down 0-128; DELAY and SPEED 0-15)");
    }
    if (f == "dpi") {
        if (auto e = need(1, 1, nameList(kDpiNames).c_str()))
            return *e;
        const auto i = nameIndex(kDpiNames, a[1]);
        return i ? ok(keys::encodeChoice(KeyFunction::dpi, *i), "") : refused("unknown DPI function " + a[1]);
    }
    if (f == "rapid-fire") {
        if (auto e = need(2, 2, "INTERVAL CLICKS"))
            return *e;
        const auto interval = number(a[1], 0, 255);
        const auto clicks = number(a[2], 0, 255);
        if (!interval || !clicks)
            return refused("INTERVAL and CLICKS must be 0 to 255");
        return ok(keys::encodeRapidFire(*interval, *clicks), "");
    }
    if (f == "keyboard") {
        if (auto e = need(1, 1, "[ctrl+|shift+|alt+|win+]KEY"))
            return *e;
        std::string key = a[1];
        int option = 0;
        if (const size_t plus = key.find('+'); plus != std::string::npos && plus + 1 < key.size()) {
            const auto m = nameIndex(kModifierNames, key.substr(0, plus));
            if (!m)
                return refused("unknown modifier " + key.substr(0, plus) + " (ctrl, shift, alt or win)");
            option = *m + 1;
            key.erase(0, plus + 1);
        }
        if (const auto m = nameIndex(kModifierNames, key); m && option == 0)
            return ok(keys::encodeKeyboardKey(*m + 1, 0), "");
        const auto usage = keyUsage(key);
        if (!usage)
            return refused("unknown key " + key);
        return ok(keys::encodeKeyboardKey(option, *usage), "");
    }
    if (f == "media" || f == "shortcut" || f == "system") {
        const bool media = f == "media", shortcut = f == "shortcut";
        const std::string names =
            media ? nameList(kMediaNames) : shortcut ? nameList(kShortcutNames) : nameList(kSystemNames);
        if (auto e = need(1, 1, names.c_str()))
            return *e;
        const auto i = media      ? nameIndex(kMediaNames, a[1])
                       : shortcut ? nameIndex(kShortcutNames, a[1])
                                  : nameIndex(kSystemNames, a[1]);
        if (!i)
            return refused("unknown " + f + " " + a[1] + " (" + names + ")");
        const KeyFunction fn = media ? KeyFunction::media : shortcut ? KeyFunction::shortcut : KeyFunction::system;
        return ok(keys::encodeChoice(fn, *i), "");
    }
    if (f == "macro") {
        if (auto e = need(1, 3, "N [loop 0-3|repeat COUNT]"))
            return *e;
        const auto m = number(a[1], 0, 255);
        if (!m || a.size() == 3)
            return refused("macro takes N [loop 0-3|repeat COUNT]");
        if (a.size() == 4 && a[2] == "repeat") {
            const auto count = number(a[3], 0, 255);
            return count ? ok(keys::encodeMacroRepeat(*m, *count), "") : refused("COUNT must be 0 to 255");
        }
        if (a.size() == 4 && a[2] != "loop")
            return refused("expected loop or repeat");
        const auto loop = a.size() == 4 ? number(a[3], 0, 3) : std::optional<int>(0);
        return loop ? ok(keys::encodeMacro(*m, *loop), "") : refused("loop must be 0 to 3");
    }
    if (f == "recoil") {
        if (auto e = need(1, 1, "GUN (0-3)"))
            return *e;
        const auto g = number(a[1], 0, kRecoilGuns - 1);
        return g ? ok(keys::encodeChoice(KeyFunction::recoil, *g), "") : refused("GUN must be 0 to 3");
    }
    return refused("unknown function \"" + f + "\"");
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06x", value);
    return text;
}

// The user's mouse folder and the delivered one, as the device's profile uses them.
std::string mouseFolder() { return userProfileFolder(kMouseFolder); }

// Says what a key download did; the exit status.
int reportDownload(CliContext& context, const CPellwickMouseDevice& mouse,
                   const CPellwickMouseDevice::KeyDownload& result) {
    if (result.macroResult > 0) {
        context.err << "vizorctl mouse: " << kMacroTooLargeMessage << ": "
                    << formatWithInteger(englishMessage(kMacroTooLargeMessage), result.macroResult)
                    << " (the key table was not sent)\n";
        return 1;
    }
    if (result.macroResult == -1)
        context.err << "vizorctl mouse: " << messageLine(kMacroImageFailedMessage) << "\n";
    if (!result.keyTableSent || mouse.lastWriteResult() != kOk) {
        context.err << "vizorctl mouse: the mouse did not take the key table: " << resultText(mouse.lastWriteResult())
                    << "\n";
        return 1;
    }
    return result.macroResult == -1 ? 1 : 0;
}

int saveError(CliContext& context, const CPellwickMouseDevice& mouse) {
    if (mouse.profileSaveError().empty())
        return 0;
    context.err << "vizorctl mouse: profile not saved: " << mouse.profileSaveError() << "\n";
    return 1;
}

int runKey(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() < 3) {
        context.err << "vizorctl mouse key: takes BUTTON FUNCTION [ARGS]\n" << kKeysUsage;
        return 2;
    }
    const auto button = number(args[1], 0, kButtons - 1);
    const Parsed parsed = parseFunction({args.begin() + 2, args.end()});
    if (!button || !parsed.error.empty()) {
        context.err << "vizorctl mouse key: " << (button ? parsed.error : "BUTTON must be 0 to 10") << "\n";
        return 2;
    }
    MouseSession session(context);
    CPellwickMouseDevice* mouse = session.find();
    if (!mouse)
        return 1;
    const bool applied = parsed.record ? mouse->assignKey(*button, *parsed.record) : mouse->resetKey(*button);
    if (!applied) {
        context.err << "vizorctl mouse key: the profile has no button " << *button << "\n";
        return 1;
    }
    const auto result = mouse->downloadKeys();
    if (int status = saveError(context, *mouse); status)
        return status;
    if (int status = reportDownload(context, *mouse, result); status)
        return status;
    Json::Value root(Json::objectValue);
    root["buttons"] = buttonsJson(*mouse);
    printJson(context.out, root);
    return 0;
}

int runKeyDownload(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        context.err << "vizorctl mouse key-download: takes no arguments\n";
        return 2;
    }
    MouseSession session(context);
    CPellwickMouseDevice* mouse = session.find();
    if (!mouse)
        return 1;
    const auto result = mouse->downloadKeys();
    if (int status = reportDownload(context, *mouse, result); status)
        return status;
    Json::Value root(Json::objectValue);
    root["buttons"] = buttonsJson(*mouse);
    printJson(context.out, root);
    return 0;
}

Json::Value macroListJson(const MacroLibrary& macros) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < macros.count(); ++i) {
        Json::Value m(Json::objectValue);
        m["index"] = i;
        m["name"] = macros.macros()[static_cast<size_t>(i)].name;
        m["guid"] = macros.macros()[static_cast<size_t>(i)].guid;
        list.append(m);
    }
    Json::Value root(Json::objectValue);
    root["macros"] = list;
    return root;
}

int macroRefused(CliContext& context, const MacroResult& r) {
    context.err << "vizorctl mouse macro: " << (r.messageId.empty() ? "nothing was changed" : messageLine(r.messageId))
                << "\n";
    return 1;
}

int runMacro(CliContext& context, const std::vector<std::string>& args) {
    const std::string sub = args.size() > 1 ? args[1] : "";
    struct Shape {
        std::string_view name;
        size_t min, max;
    };
    static constexpr Shape kShapes[] = {{"list", 0, 0},   {"show", 1, 1},   {"add", 0, 0},   {"import", 1, 1},
                                        {"export", 2, 2}, {"rename", 2, 2}, {"delete", 1, 2}};
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        shape = s.name == sub ? &s : shape;
    const size_t given = args.size() >= 2 ? args.size() - 2 : 0;
    if (!shape || given < shape->min || given > shape->max || (sub == "delete" && given == 2 && args[3] != "--yes")) {
        context.err << "vizorctl mouse macro: expected list|show N|add|import FILE|export N FILE|rename N NAME|delete N "
                       "[--yes]\n";
        return 2;
    }
    MacroLibrary macros(mouseFolder());
    finishPendingMacroDeletion(macros);
    std::optional<int> index;
    if (sub == "show" || sub == "export" || sub == "rename" || sub == "delete") {
        index = number(args[2], 0, std::max(macros.count() - 1, 0));
        if (!index || macros.count() == 0) {
            context.err << "vizorctl mouse macro: N must be a macro number (0 to " << macros.count() - 1 << ")\n";
            return 2;
        }
    }
    if (sub == "show") {
        Json::Value root(Json::objectValue);
        root["index"] = *index;
        root["name"] = macros.macros()[static_cast<size_t>(*index)].name;
        Json::Value events(Json::arrayValue);
        for (const MacroEvent& e : macros.events(*index))
            events.append(macroEventToJson(e, true));
        root["events"] = events;
        printJson(context.out, root);
        return 0;
    }
    if (sub == "add" || sub == "import") {
        const MacroResult r = sub == "add" ? macros.add() : macros.importFile(args[2]);
        if (!r.ok)
            return macroRefused(context, r);
        if (sub == "add")
            macros.saveEvents(r.index, {});
    } else if (sub == "export") {
        if (!macros.exportFile(*index, args[3])) {
            context.err << "vizorctl mouse macro: could not copy the macro to " << args[3] << "\n";
            return 1;
        }
    } else if (sub == "rename") {
        const MacroResult r = macros.rename(*index, args[3]);
        if (!r.ok)
            return macroRefused(context, r);
    } else if (sub == "delete") {
        const bool yes = given == 2;
        MouseSession session(context);
        CPellwickMouseDevice* mouse = session.find();
        if (!mouse)
            return 1;
        if (mouse->macroInUse(*index) && !yes) {
            context.err << "vizorctl mouse macro: " << messageLine(kMacroInUseMessage) << " (add --yes)\n";
            return 1;
        }
        const auto removal = mouse->deleteMacro(*index);
        if (!removal.ok) {
            context.err << "vizorctl mouse macro: the macro could not be deleted\n";
            return 1;
        }
        if (removal.keysChanged)
            if (int status = reportDownload(context, *mouse, removal.resend); status)
                return status;
        macros.reload();
    }
    printJson(context.out, macroListJson(macros));
    return 0;
}

Json::Value shotJson(int shot, const RecoilShot& s) {
    Json::Value v(Json::objectValue);
    v["shot"] = shot;
    v["x"] = s.x;
    v["horizontal"] = s.left ? "left" : "right";
    v["y"] = s.y;
    v["vertical"] = s.up ? "up" : "down";
    v["delay"] = s.delay;
    return v;
}

int runRecoil(CliContext& context, const std::vector<std::string>& args) {
    const std::string sub = args.size() > 1 ? args[1] : "";
    struct Shape {
        std::string_view name;
        size_t arguments;
    };
    static constexpr Shape kShapes[] = {{"show", 1}, {"set", 7}, {"reset", 1}, {"import", 2}, {"export", 2}, {"download", 0}};
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        shape = s.name == sub ? &s : shape;
    if (!shape || args.size() != shape->arguments + 2) {
        context.err << "vizorctl mouse recoil: expected show GUN|set GUN SHOT X left|right Y up|down DELAY|reset GUN|"
                       "import GUN FILE|export GUN FILE|download\n";
        return 2;
    }
    RecoilPatterns recoil(mouseFolder(), defaultDataFolder());
    std::optional<int> gun;
    if (sub != "download") {
        gun = number(args[2], 0, kRecoilGuns - 1);
        if (!gun) {
            context.err << "vizorctl mouse recoil: GUN must be 0 to 3\n";
            return 2;
        }
    }
    if (sub == "download") {
        MouseSession session(context);
        CPellwickMouseDevice* mouse = session.find();
        if (!mouse)
            return 1;
        const int result = mouse->downloadRecoil();
        if (result != kOk) {
            context.err << "vizorctl mouse recoil: the mouse did not take the patterns: " << resultText(result) << "\n";
            return 1;
        }
        Json::Value root(Json::objectValue);
        root["downloaded"] = static_cast<Json::UInt>(mouse->recoil().image()->size());
        printJson(context.out, root);
        return 0;
    }
    if (sub == "set") {
        const auto shot = number(args[3], 0, kRecoilShots - 1);
        const auto x = number(args[4], 0, kMaxRecoilMove);
        const auto y = number(args[6], 0, kMaxRecoilMove);
        const auto delay = number(args[8], 0, kMaxEventDelay);
        const std::string h = lower(args[5]), v = lower(args[7]);
        if (!shot || !x || !y || !delay || (h != "left" && h != "right") || (v != "up" && v != "down")) {
            context.err << "vizorctl mouse recoil: set takes GUN SHOT(0-29) X(0-255) left|right Y(0-255) up|down "
                           "DELAY(0-65535)\n";
            return 2;
        }
        if (!recoil.setShot(*gun, *shot, {*x, h == "left", *y, v == "up", *delay})) {
            context.err << "vizorctl mouse recoil: the pattern file could not be written\n";
            return 1;
        }
    } else if (sub == "reset" && !recoil.reset(*gun)) {
        context.err << "vizorctl mouse recoil: the factory pattern could not be copied\n";
        return 1;
    } else if (sub == "import" && !recoil.importFile(*gun, args[3])) {
        context.err << "vizorctl mouse recoil: " << args[3] << " is not a pattern file that fits\n";
        return 1;
    } else if (sub == "export" && !recoil.exportFile(*gun, args[3])) {
        context.err << "vizorctl mouse recoil: could not write " << args[3] << "\n";
        return 1;
    }
    Json::Value root(Json::objectValue);
    root["gun"] = *gun;
    Json::Value shots(Json::arrayValue);
    for (int s = 0; s < kRecoilShots; ++s)
        shots.append(shotJson(s, recoil.shot(*gun, s)));
    root["shots"] = shots;
    printJson(context.out, root);
    return 0;
}

int runProfile(CliContext& context, const std::vector<std::string>& args) {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    constexpr std::string_view kPrefix = "vizorctl mouse profile";
    if (!profileCommandNeedsDevice(rest)) {
        StoredMouseProfile files;
        return runProfileCommand(context, *files.store(), rest, {}, kPrefix);
    }
    MouseSession session(context);
    CPellwickMouseDevice* mouse = session.find();
    if (!mouse)
        return 1;
    ProfileStore* store = mouse->profile().store();
    if (!store) {
        context.err << kPrefix << ": the mouse keeps no profile files\n";
        return 1;
    }
    ProfileDeviceHooks hooks;
    hooks.select = [&](int index) {
        const auto result = mouse->switchProfile(index);
        return reportDownload(context, *mouse, result);
    };
    auto reset = [&]() {
        mouse->resetToDefault();
        mouse->writeKeyTableFromList();
        mouse->writeConfiguration(0, 0);
        return saveError(context, *mouse);
    };
    hooks.reset = reset;
    hooks.resetAll = [&]() {
        if (int status = reset(); status)
            return status;
        resetSharedSuiteFiles();
        return reportDownload(context, *mouse, mouse->downloadKeys());
    };
    return runProfileCommand(context, *store, rest, hooks, kPrefix);
}

}  // namespace

bool isMouseKeysCommand(const std::string& name) {
    return name == "key" || name == "key-download" || name == "macro" || name == "recoil" || name == "profile";
}

std::string mouseKeysUsage() { return kKeysUsage + profileUsage("vizorctl mouse profile"); }

int runMouseKeys(CliContext& context, const std::vector<std::string>& args) {
    const std::string& name = args[0];
    if (name == "key")
        return runKey(context, args);
    if (name == "key-download")
        return runKeyDownload(context, args);
    if (name == "macro")
        return runMacro(context, args);
    if (name == "recoil")
        return runRecoil(context, args);
    return runProfile(context, args);
}

Json::Value buttonsJson(const CPellwickMouseDevice& mouse) {
    Json::Value list(Json::arrayValue);
    const auto& keyList = mouse.state().keys;
    const int slots = mouse.deviceInfo()[5];
    for (size_t i = 0; i < keyList.size(); ++i) {
        Json::Value b(Json::objectValue);
        b["button"] = static_cast<int>(i);
        const int slot = keys::slotOfKey(mouse.keySlotMap(), i, slots);
        b["slot"] = slot >= 0 ? Json::Value(slot) : Json::Value();
        b["assignment"] = hex(toProfileValue(keyList[i].current));
        b["default"] = hex(toProfileValue(keyList[i].factory));
        b["label"] = keys::assignmentLabel(keyList[i].current, keys::KeyDeviceKind::mouse, mouse.macroNames(),
                                           keys::englishLookup());
        list.append(b);
    }
    return list;
}

}  // namespace vizor::cli
