/*
 * Names a key's assignment record by switching on its type byte. Most types look up a row of a key
 * table and pass that row's text id to the caller's TextLookup, and macro types index macroNames.
 * Types the switch does not list get kUnknownTypeLabel. An empty result means no label, as after a
 * table miss or an out-of-range index.
 */
#include "input/assignment_label.h"

#include "input/key_tables.h"

namespace vizor::keys {
namespace {

// Gives an empty string when findChoice finds no row matching the record under the given Match.
std::string choiceLabel(std::span<const ChoiceRow> table, const KeyRecord& r, Match match, const TextLookup& text) {
    const auto i = findChoice(table, r, match);
    return i ? text(table[static_cast<size_t>(*i)].textId) : std::string();
}

std::string keyRowLabel(int row, const TextLookup& text) {
    // row is not range-checked. Every caller passes a row from findKeyRow, findModifierRow or
    // findUsageRow.
    return text(keyboardKeyTable()[static_cast<size_t>(row)].textId);
}

std::string typeLabel(std::string_view id, const TextLookup& text) { return text(id); }

// Types 0x00 and 0x20: a key, a modifier, or both joined by "+".
std::string keyLabel(const KeyRecord& r, KeyDeviceKind kind, const TextLookup& text) {
    // A record that matches a whole keyboard table row under type 0x20 takes that row's name,
    // before any modifier+key joining is tried.
    if (const auto row = findKeyRow(0x20, r.param1, r.param2))
        return keyRowLabel(*row, text);
    if (r.param1 == 0 && r.param2 == 0)
        return typeLabel("com_key_nothing", text);
    std::string joined;
    // On a keyboard, param1 0x10 is not looked up as a modifier, so only the key part is named
    // before the shortcut check.
    const bool useModifier = !(kind == KeyDeviceKind::keyboard && r.param1 == 0x10);
    if (const auto mod = useModifier ? findModifierRow(r.param1) : std::nullopt)
        joined = keyRowLabel(*mod, text);
    if (const auto key = findUsageRow(r.param2)) {
        if (!joined.empty())
            joined += "+";
        joined += keyRowLabel(*key, text);
    }
    // Right Ctrl with a key is one of the firmware's shortcuts: show its name.
    if (!joined.empty()) {
        KeyRecord asShortcut = r;
        // The type is forced to 0x20 so that type 0x00 records can match the shortcut table too.
        asShortcut.type = 0x20;
        if (const auto s = findChoice(shortcutTable(), asShortcut))
            return text(shortcutTable()[static_cast<size_t>(*s)].textId);
    }
    return joined;
}

}  // namespace

TextLookup englishLookup() {
    // Falls back to the id itself when englishText returns empty, so ids the tables lack show as
    // themselves.
    return [](std::string_view id) {
        const std::string_view english = englishText(id);
        return std::string(english.empty() ? id : english);
    };
}

std::string assignmentLabel(const KeyRecord& r, KeyDeviceKind kind, const std::vector<std::string>& macroNames,
                            const TextLookup& text) {
    const bool mouse = kind == KeyDeviceKind::mouse;
    switch (r.type) {
    case 0x00:
    case 0x20:
        return keyLabel(r, kind, text);
    case 0x10:
        return choiceLabel(mouseButtonTable(), r, Match::typeAndParam1, text);
    case 0x11:
        return typeLabel((r.param2 & 0x80) ? "mouse_key_right_Swing" : "mouse_key_left_Swing", text);
    case 0x12:
        return typeLabel((r.param2 & 0x80) ? "mouse_key_down_Swing" : "mouse_key_up_Swing", text);
    case 0x13:
        return choiceLabel(dpiTable(), r, Match::typeAndParam1, text);
    case 0x14:
        return typeLabel("mouse_key_fire_key", text);
    case 0x15:
        // Only mouse records with param1 3 have a label for this type.
        return mouse && r.param1 == 3 ? typeLabel("mouse_key_report_loop", text) : std::string();
    case 0x16:
    case 0x23:
        return choiceLabel(functionCatalogue(), r, Match::typeOnly, text);
    case 0xA0:
    case 0xD0: {
        // On a mouse, 0xD0 is unknown. Otherwise the function catalogue is tried first and the
        // keyboard table second.
        if (r.type == 0xD0 && mouse)
            return std::string(kUnknownTypeLabel);
        std::string label = choiceLabel(functionCatalogue(), r, Match::typeAndParam1, text);
        if (label.empty())
            if (const auto row = findKeyRow(r.type, r.param1, r.param2))
                label = keyRowLabel(*row, text);
        return label;
    }
    case 0x22: {
        const auto& table = mouseShortcutTable();
        // param2 indexes mouseShortcutTable directly, and an index past its end gives no label.
        return r.param2 < table.size() ? text(table[r.param2].textId) : std::string();
    }
    case 0x30:
        return choiceLabel(mediaTable(), r, Match::all, text);
    case 0x40:
        return choiceLabel(systemTable(), r, Match::typeAndParam1, text);
    case 0x70:
    case 0x71:
        // param1 is the macro's place in macroNames, and a number beyond the list gives an empty
        // label.
        return r.param1 < macroNames.size() ? macroNames[r.param1] : std::string();
    case 0x72:
        // This type is only labelled on a mouse; a keyboard record of this type gets
        // kUnknownTypeLabel.
        if (!mouse)
            return std::string(kUnknownTypeLabel);
        return r.param1 < recoilTable().size() ? text(recoilTable()[r.param1].textId) : std::string();
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0:
        // These types are listed but have no label here, so they get an empty string rather than
        // kUnknownTypeLabel.
        return {};
    default:
        return std::string(kUnknownTypeLabel);
    }
}

}  // namespace vizor::keys
