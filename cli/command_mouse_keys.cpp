// vizorctl mouse key|key-download|macro|recoil|profile.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>

#include "cli/interface_probe.h"
#include "cli/key_function_args.h"
#include "cli/json_output.h"
#include "cli/language_text.h"
#include "cli/macro_commands.h"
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

using keyargs::lower;
using keyargs::number;

// Button count; the BUTTON argument runs from 0 to kButtons - 1.
constexpr int kButtons = 11;
constexpr const char* kMouseFolder = "mouse";

// Printed after the mouse usage and followed by the profile usage from profileUsage.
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

// Writes a 32-bit value as 0x followed by at least six hex digits. 0x1234 becomes "0x001234", and
// wider values keep all their digits within the 16-byte buffer.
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
    // Hands over to reportKeyDownload with this command's prefix and the device's last write
    // result.
    return reportKeyDownload(context, "vizorctl mouse", "mouse", result, mouse.lastWriteResult());
}

// Prints the save error and returns 1, or returns 0 when there is none, so callers can return the
// value directly.
int saveError(CliContext& context, const CPellwickMouseDevice& mouse) {
    if (mouse.profileSaveError().empty())
        return 0;
    context.err << "vizorctl mouse: profile not saved: " << mouse.profileSaveError() << "\n";
    return 1;
}

// BUTTON and FUNCTION are both parsed before the session opens, so a bad argument needs no device
// search.
int runKey(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() < 3) {
        context.err << "vizorctl mouse key: takes BUTTON FUNCTION [ARGS]\n" << kKeysUsage;
        return 2;
    }
    const auto button = number(args[1], 0, kButtons - 1);
    // The function parser gets everything from FUNCTION onward. Its error text is shown only when
    // BUTTON itself parsed.
    const keyargs::ParsedKeyFunction parsed = keyargs::parseKeyFunction({args.begin() + 2, args.end()}, false);
    if (!button || !parsed.error.empty()) {
        context.err << "vizorctl mouse key: " << (button ? parsed.error : "BUTTON must be 0 to 10") << "\n";
        return 2;
    }
    MouseSession session(context);
    CPellwickMouseDevice* mouse = session.find();
    if (!mouse)
        return 1;
    // A parsed function without a record, such as "default", resets the button instead of
    // assigning to it.
    const bool applied = parsed.record ? mouse->assignKey(*button, *parsed.record) : mouse->resetKey(*button);
    if (!applied) {
        context.err << "vizorctl mouse key: the profile has no button " << *button << "\n";
        return 1;
    }
    // The key table is downloaded after the change. A save error is reported before any download
    // failure.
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

// Downloads the current key table without changing any assignment, so no save error is checked.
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

// runMacroCommand handles macro commands on files. The mouse is opened only when a deletion
// reaches deleteWithKeys.
int runMacro(CliContext& context, const std::vector<std::string>& args) {
    MacroCommandTarget target{"vizorctl mouse macro", mouseFolder(), {}};
    // The callback captures context by reference and is used only during the runMacroCommand call
    // below.
    target.deleteWithKeys = [&context](int index, bool yes) {
        MouseSession session(context);
        CPellwickMouseDevice* mouse = session.find();
        if (!mouse)
            return 1;
        // Deleting a macro that a key uses is refused unless --yes was given.
        if (mouse->macroInUse(index) && !yes) {
            context.err << "vizorctl mouse macro: " << messageLine(kMacroInUseMessage) << " (add --yes)\n";
            return 1;
        }
        const auto removal = mouse->deleteMacro(index);
        if (!removal.ok) {
            context.err << "vizorctl mouse macro: the macro could not be deleted\n";
            return 1;
        }
        // Keys are downloaded again only if the deletion changed them; otherwise the deletion
        // returns status 0.
        return removal.keysChanged ? reportDownload(context, *mouse, removal.resend) : 0;
    };
    return runMacroCommand(context, args, target);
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

// Every sub-command except download works only on the pattern files; download needs a mouse.
int runRecoil(CliContext& context, const std::vector<std::string>& args) {
    const std::string sub = args.size() > 1 ? args[1] : "";
    struct Shape {
        std::string_view name;
        size_t arguments;
    };
    // Each count is the number of arguments after the sub-command. The total is two more, for
    // "recoil" and the sub-command, so set needs 9.
    static constexpr Shape kShapes[] = {{"show", 1}, {"set", 7}, {"reset", 1}, {"import", 2}, {"export", 2}, {"download", 0}};
    const Shape* shape = nullptr;
    // The loop keeps the last match. The names are distinct, so at most one matches, and an empty
    // sub matches none.
    for (const Shape& s : kShapes)
        shape = s.name == sub ? &s : shape;
    if (!shape || args.size() != shape->arguments + 2) {
        context.err << "vizorctl mouse recoil: expected show GUN|set GUN SHOT X left|right Y up|down DELAY|reset GUN|"
                       "import GUN FILE|export GUN FILE|download\n";
        return 2;
    }
    RecoilPatterns recoil(mouseFolder(), defaultDataFolder());
    std::optional<int> gun;
    // Every sub-command except download takes GUN at args[2].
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
        // Reports how many entries the device's recoil image holds after the download.
        root["downloaded"] = static_cast<Json::UInt>(mouse->recoil().image()->size());
        printJson(context.out, root);
        return 0;
    }
    if (sub == "set") {
        // For "recoil set GUN SHOT X H Y V DELAY", args[3] to args[8] are SHOT, X, horizontal, Y,
        // vertical and DELAY. The directions are compared in lower case.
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
        // Left and up are stored as flags: "left" gives true and "right" gives false.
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
    // All kRecoilShots shots of the gun are listed, not only the one changed.
    for (int s = 0; s < kRecoilShots; ++s)
        shots.append(shotJson(s, recoil.shot(*gun, s)));
    root["shots"] = shots;
    printJson(context.out, root);
    return 0;
}

// Profile commands that need no device run on a StoredMouseProfile's files with no hooks. The rest
// run on the found mouse's store, with hooks that act on that mouse.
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
    // Switching profile downloads the new key set, and that result decides the status.
    hooks.select = [&](int index) {
        const auto result = mouse->switchProfile(index);
        return reportDownload(context, *mouse, result);
    };
    // Resets the profile, writes the key table from the list and then the configuration. Only the
    // profile save is reported.
    auto reset = [&]() {
        mouse->resetToDefault();
        mouse->writeKeyTableFromList();
        mouse->writeConfiguration(0, 0);
        return saveError(context, *mouse);
    };
    hooks.reset = reset;
    // resetAll stops if the device reset could not save. Otherwise it also resets the shared suite
    // files and downloads the keys.
    hooks.resetAll = [&]() {
        if (int status = reset(); status)
            return status;
        resetSharedSuiteFiles();
        return reportDownload(context, *mouse, mouse->downloadKeys());
    };
    // The hooks refer to mouse and context by reference, so they are valid only during this call,
    // while session is alive.
    return runProfileCommand(context, *store, rest, hooks, kPrefix);
}

}  // namespace

// The names that runMouseKeys handles; runMouse checks this before its own parsing.
bool isMouseKeysCommand(const std::string& name) {
    return name == "key" || name == "key-download" || name == "macro" || name == "recoil" || name == "profile";
}

std::string mouseKeysUsage() { return kKeysUsage + profileUsage("vizorctl mouse profile"); }

// Any name other than the first four goes to runProfile, so the caller must check
// isMouseKeysCommand first.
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

// Gives one entry per key in the working state, in order, with its slot, current and factory
// values and a label.
Json::Value buttonsJson(const CPellwickMouseDevice& mouse) {
    Json::Value list(Json::arrayValue);
    const auto& keyList = mouse.state().keys;
    // deviceInfo()[5] is passed as the slot count to slotOfKey; a negative slot is written as JSON
    // null.
    const int slots = mouse.deviceInfo()[5];
    for (size_t i = 0; i < keyList.size(); ++i) {
        Json::Value b(Json::objectValue);
        b["button"] = static_cast<int>(i);
        const int slot = keys::slotOfKey(mouse.keySlotMap(), i, slots);
        b["slot"] = slot >= 0 ? Json::Value(slot) : Json::Value();
        b["assignment"] = hex(toProfileValue(keyList[i].current));
        b["default"] = hex(toProfileValue(keyList[i].factory));
        // Labels are built from English text and are given the device's macro names.
        b["label"] = keys::assignmentLabel(keyList[i].current, keys::KeyDeviceKind::mouse, mouse.macroNames(),
                                           keys::englishLookup());
        list.append(b);
    }
    return list;
}

}  // namespace vizor::cli
