// Parsing a key function of vizorctl's key commands (mouse and keyboard): the function name
// and its arguments to the key record the key panel would make.
#include "cli/key_function_args.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "input/key_function.h"
#include "input/key_tables.h"
#include "input/recoil_patterns.h"

namespace vizor::cli::keyargs {

using keys::KeyFunction;

// Converts each byte through unsigned char, so bytes above 127 never reach tolower as negative
// values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<int> number(const std::string& text, int min, int max) {
    // Only plain digit strings of at most six characters pass, so signs, spaces and empty text are
    // refused and stoi cannot overflow an int. Example: "300" with the range 0 to 255 gives
    // nullopt, and "007" gives 7.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    return v >= min && v <= max ? std::optional<int>(v) : std::nullopt;
}

namespace {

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

// Matching ignores case, because the text is lowered and every table name is already lower case;
// the result is the name's position in its table.
template <size_t N>
std::optional<int> nameIndex(const std::array<std::string_view, N>& names, const std::string& text) {
    const std::string l = lower(text);
    for (size_t i = 0; i < N; ++i)
        if (names[i] == l)
            return static_cast<int>(i);
    return std::nullopt;
}

// Joins the names with "|" for usage and error messages, e.g. kDpiNames gives "up|down|cycle".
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
    // Rows before kModifierRows are never matched, and rows that fail the type and param1 test are
    // skipped; a match returns the row's param2.
    for (size_t i = keys::kModifierRows; i < table.size(); ++i) {
        const keys::KeyRow& r = table[i];
        if (r.type != 0x20 || r.param1 != 0)
            continue;
        std::string idName(r.textId);
        // A text id that starts with the 13-character prefix keyboard_key_ can also be matched by
        // the rest of the id.
        if (idName.rfind("keyboard_key_", 0) == 0)
            idName.erase(0, 13);
        if (lower(std::string(r.english)) == l || lower(idName) == l)
            return r.param2;
    }
    return std::nullopt;
}

}  // namespace

// Precondition: a holds at least the function name.
ParsedKeyFunction parseKeyFunction(const std::vector<std::string>& a, bool keyboard) {
    // a[0] is the function, the rest its arguments.
    const std::string& f = a[0];
    auto need = [&](size_t min, size_t max, const char* shape) -> std::optional<ParsedKeyFunction> {
        // Counts only the arguments, not the name. Example: "button left right" has 2 arguments
        // against a maximum of 1, so it returns "\"button\" takes left|middle|right|forward|back".
        if (a.size() - 1 < min || a.size() - 1 > max)
            return ParsedKeyFunction{std::nullopt, "\"" + f + "\" takes " + shape};
        return std::nullopt;
    };
    auto refused = [&](const std::string& why) { return ParsedKeyFunction{std::nullopt, why}; };
    // Turns an encoder's optional record into a result: the record with an empty message when
    // encoding succeeded, or no record with why when the encoder refused.
    auto ok = [](std::optional<KeyRecord> r, const char* why) {
        return r ? ParsedKeyFunction{r, {}} : ParsedKeyFunction{std::nullopt, why};
    };
    if (f == "default") {
        if (auto e = need(0, 0, "no arguments"))
            return *e;
        // No record and an empty message: a caller can tell this result from a refusal only by the
        // empty message.
        return ParsedKeyFunction{std::nullopt, {}};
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
        // Four words mean three arguments, DELAY without SPEED, so scrolling accepts only two or
        // four arguments.
        if (a.size() == 4)
            return refused("give both DELAY and SPEED, or neither");
        const std::string dir = lower(a[1]);
        // second is true for right or down. Example: "vscroll down 3" gives second true, count 3,
        // and delay and speed 0.
        const bool second = dir == (horizontal ? "right" : "down");
        if (!second && dir != (horizontal ? "left" : "up"))
            return refused("unknown direction " + a[1]);
        const auto count = number(a[2], 0, 255);
        const auto delay = a.size() > 3 ? number(a[3], 0, 255) : std::optional<int>(0);
        const auto speed = a.size() > 4 ? number(a[4], 0, 255) : std::optional<int>(0);
        // Here the numbers are only checked against 0 to 255. The encoders apply the tighter
        // ranges and return empty when a value is outside them, which ok turns into the range
        // message.
        if (!count || !delay || !speed)
            return refused("COUNT, DELAY and SPEED must be numbers");
        const auto r = horizontal ? keys::encodeHorizontalScroll(second, *count, *delay, *speed)
                                  : keys::encodeVerticalScroll(second, *count, *delay, *speed);
        return ok(r, "out of range (COUNT 0-127, down 0-128; DELAY and SPEED 0-15)");
    }
    // The keyboard's key panel hides the DPI and recoil functions: they do not exist there.
    if (keyboard && (f == "dpi" || f == "recoil"))
        return refused("the keyboard has no " + f + " function");
    // Reached only when keyboard is false, because the check above returns first for the
    // keyboard's dpi and recoil.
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
        // The key is split only at a "+" that has text after it. Example: "ctrl+c" gives option 1
        // (ctrl's index 0 plus 1) and key "c". "ctrl+" is not split and is looked up whole as a
        // key name.
        if (const size_t plus = key.find('+'); plus != std::string::npos && plus + 1 < key.size()) {
            const auto m = nameIndex(kModifierNames, key.substr(0, plus));
            if (!m)
                return refused("unknown modifier " + key.substr(0, plus) + " (ctrl, shift, alt or win)");
            // Option 0 means no modifier, so each table position is shifted up by one.
            option = *m + 1;
            key.erase(0, plus + 1);
        }
        // A bare modifier name such as "shift" encodes that modifier alone with key 0. After a
        // prefix, as in "ctrl+shift", it is looked up as an ordinary key instead.
        if (const auto m = nameIndex(kModifierNames, key); m && option == 0)
            return ok(keys::encodeKeyboardKey(*m + 1, 0), "");
        const auto usage = keyUsage(key);
        if (!usage)
            return refused("unknown key " + key);
        return ok(keys::encodeKeyboardKey(option, *usage), "");
    }
    if (f == "media" || f == "shortcut" || f == "system") {
        const bool media = f == "media", shortcut = f == "shortcut";
        // The same list feeds both the usage message and the unknown-name message.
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
        // Two arguments after N means a keyword without its value, which is refused. The valid
        // forms are N, N loop L and N repeat COUNT, with loop and repeat matched in lower case
        // only.
        if (!m || a.size() == 3)
            return refused("macro takes N [loop 0-3|repeat COUNT]");
        if (a.size() == 4 && a[2] == "repeat") {
            const auto count = number(a[3], 0, 255);
            return count ? ok(keys::encodeMacroRepeat(*m, *count), "") : refused("COUNT must be 0 to 255");
        }
        if (a.size() == 4 && a[2] != "loop")
            return refused("expected loop or repeat");
        // Without a loop argument, the loop count is 0. Example: "macro 5" encodes macro 5 with
        // loop 0, and "macro 5 loop 2" encodes it with loop 2.
        const auto loop = a.size() == 4 ? number(a[3], 0, 3) : std::optional<int>(0);
        return loop ? ok(keys::encodeMacro(*m, *loop), "") : refused("loop must be 0 to 3");
    }
    if (f == "recoil") {
        if (auto e = need(1, 1, "GUN (0-3)"))
            return *e;
        const auto g = number(a[1], 0, kRecoilGuns - 1);
        return g ? ok(keys::encodeChoice(KeyFunction::recoil, *g), "") : refused("GUN must be 0 to 3");
    }
    // Function names are compared exactly, so unlike argument names they are case-sensitive:
    // "Button" ends up here.
    return refused("unknown function \"" + f + "\"");
}

}  // namespace vizor::cli::keyargs
