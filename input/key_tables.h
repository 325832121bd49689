#pragma once
// The constant tables of key assignments: the keyboard key table with its Windows virtual-key
// codes and set-1 scan codes, and the choice tables of the key assignment panel. Each row names
// its label by language text id and carries the English text for programs without a language
// file (vizorctl). Lookups take the first matching row.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "profiles/key_record.h"

namespace vizor::keys {

// The assignment types (the record's type byte).
enum class AssignmentType : uint8_t {
    none = 0x00,
    mouseButton = 0x10,
    horizontalScroll = 0x11,
    verticalScroll = 0x12,
    dpiStep = 0x13,
    rapidFire = 0x14,
    reportRateCycle = 0x15,
    dpiShift = 0x16,
    keyboardKey = 0x20,
    shortcut = 0x22,
    showWindow = 0x23,
    consumer = 0x30,
    systemControl = 0x40,
    macro = 0x70,
    macroRepeat = 0x71,
    recoil = 0x72,
    special = 0xA0,
    memoryKey = 0xD0,
};

inline constexpr uint8_t typeByte(AssignmentType t) { return static_cast<uint8_t>(t); }
inline bool isMacroType(uint8_t type) { return type == 0x70 || type == 0x71; }

// One row of a choice table: label and the record it stands for.
struct ChoiceRow {
    std::string_view textId;
    std::string_view english;
    uint8_t type, param1, param2;

    KeyRecord record() const {
        KeyRecord r;
        r.type = type;
        r.param1 = param1;
        r.param2 = param2;
        return r;
    }
};

// One row of the keyboard key table. scan: set-1 make code, bit 8 the extended (E0) flag;
// kNoScan for rows without one (rows 113 and on).
struct KeyRow {
    std::string_view textId;
    std::string_view english;
    uint16_t vk;
    uint16_t scan;
    uint8_t type, param1, param2;
};
inline constexpr uint16_t kNoScan = 0xFFFF;
inline constexpr uint16_t kExtendedScan = 0x100;
// Rows 0-7 are the modifiers; rows 0-112 carry scan codes.
inline constexpr int kModifierRows = 8;
inline constexpr int kScanRows = 113;
inline constexpr int kKeyboardKeyRows = 142;

std::span<const KeyRow> keyboardKeyTable();
std::span<const ChoiceRow> mouseButtonTable();      // "keyset_mousekey_combo"
std::span<const ChoiceRow> dpiTable();              // "keyset_mousedpi_combo"
std::span<const ChoiceRow> systemTable();           // "keyset_system_combo"
std::span<const ChoiceRow> mediaTable();            // "keyset_media_combo"
std::span<const ChoiceRow> shortcutTable();         // "keyset_combokey_combo": right-Ctrl + key
std::span<const ChoiceRow> mouseShortcutTable();    // labels of type 0x22
std::span<const ChoiceRow> recoilTable();           // "keyset_gunkey_combo"
std::span<const ChoiceRow> functionCatalogue();     // labels only
std::span<const ChoiceRow> typeLabels();            // the fixed labels of the type table

// English text of any text id the tables use, empty when unknown.
std::string_view englishText(std::string_view textId);

// Row index of the first choice row matching type/param1/param2 (compare picks the bytes).
enum class Match { all, typeOnly, typeAndParam1 };
std::optional<int> findChoice(std::span<const ChoiceRow> table, const KeyRecord& record, Match match = Match::all);

// Keyboard rows: the row of a scan code with its extended flag (rows 0-112 only, type 0x20);
// the first row with the given record bytes; the modifier row of a bit; the key row (modifier
// 0, rows 8 and on) of a usage.
std::optional<int> findKeyRowByScan(uint16_t scanWithExtendedBit);
std::optional<int> findKeyRow(uint8_t type, uint8_t param1, uint8_t param2);
std::optional<int> findModifierRow(uint8_t bit);
std::optional<int> findUsageRow(uint8_t usage);

}  // namespace vizor::keys
